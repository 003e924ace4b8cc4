/*
 * Signs the user out by running a set of replaceable callbacks in a fixed order. The connections
 * go first, then the server is told, then the tokens held by QVApp are emptied, and last the
 * windows are swapped for the login window. The production set works on the shared managers and
 * finds the timetable by searching the top-level windows, so it needs no pointer to it.
 */
#include "QVLogout.h"

#include "Corvalo/Login/QVTimetableViewController.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QApplication>
#include <QWidget>

void QVLogout(const QVLogoutServices &services)
{
    QVApp &app = *services.app;
    services.leaveMedia();
    services.disconnectLinks();
    // Both callbacks capture nothing and only log, so an answer that comes after the next sign-in
    // changes no state.
    services.logoutRequest(
        [](const QJsonValue &answer) { QVLogInfo("退出登录：{}", answer); },
        [](const QVNetworkError &error) { QVLogInfo("退出登录:{}", error.localizedDescription); });
    app.setIsLogout(true);
    app.setUserToken({});
    app.setYyToken({});
    app.setAliyunToken({});
    services.clearTimetablePage();
    // This has to run before the login window shows, because it closes the visible top-level
    // windows without an exception for login.
    services.closeWindows();
    if (QWidget *login = app.loginWC())
        login->show();
}

QVLogoutServices QVProductionLogoutServices(QVApp &app)
{
    QVLogoutServices services;
    services.app = &app;
    // Only what the program has made is left: a logout from the timetable may come before any classroom.
    services.leaveMedia = [] {
        if (AVManager::isShared())
            AVManager::sharedAV().leaveChannelAndDestroy();
    };
    services.disconnectLinks = [] {
        if (IMManager::isShared())
            IMManager::sharedIM().executeDisconnectServer();
        if (PPTManager::isShared())
            PPTManager::sharedPPT().executeDisconnectServer();
    };
    services.logoutRequest = &QVNetwork::logoutSuccess;
    services.clearTimetablePage = [] {
        // Hidden windows are included here, unlike in closeWindows, so a timetable that is already
        // ordered out is emptied too.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *timetable = window->findChild<QVTimetableViewController *>())
                timetable->clearPage();
        }
    };
    services.closeWindows = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            // The timetable's window is kept for the process: it is only ordered out.
            if (window->findChild<QVTimetableViewController *>())
                window->hide();
            else
                window->close();
        }
    };
    return services;
}
