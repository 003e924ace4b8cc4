// Signing the user out of the program: the media room and both links are left, the server is
// told, the session's tokens and the timetable's page are dropped, every window closes and a
// fresh login window shows. The settings' account page and the timetable call it.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <functional>

class QVApp;

struct QVLogoutServices
{
    QVApp *app = nullptr;
    // AVManager leaveChannelAndDestroy.
    std::function<void()> leaveMedia;
    // executeDisconnectServer of the messaging and the whiteboard link.
    std::function<void()> disconnectLinks;
    // QVNetwork logoutSuccess; it is sent while the user's token is still set.
    std::function<void(QVSuccessBlock, QVFailureBlock)> logoutRequest;
    // The timetable keeps its window: its page must not show the next user this user's timetable.
    std::function<void()> clearTimetablePage;
    std::function<void()> closeWindows;
};

// Main thread. Signs out locally whatever the server answers.
void QVLogout(const QVLogoutServices &services);

// Main thread: over the shared media facade, links, timetable and windows.
QVLogoutServices QVProductionLogoutServices(QVApp &app);
