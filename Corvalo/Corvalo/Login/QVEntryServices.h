// The production services of the login and update windows, and their makers for the window
// registry: the account requests on QVNetwork, the keychain, the configured mount tool.
#pragma once

#include "Corvalo/Login/QVKeychainPasswordStore.h"
#include "Corvalo/Login/QVLoginRequests.h"
#include "Corvalo/Update/QVDiskImageMounter.h"
#include "Corvalo/Update/QVUpdateServices.h"

#include <functional>

class IMManager;
class QVApp;
class QVWindowFactory;
class QWidget;

// Main thread. Outlives every window it makes.
class QVEntryServices
{
public:
    // The messaging link is asked for at the first classroom entry.
    QVEntryServices(QVApp &app, QVWindowFactory &windows, std::function<IMManager &()> link);

    // The classroom entry of a stored launch; installed with the classroom's entry road.
    void setEnterClassroom(std::function<void()> enter) { m_enterClassroom = std::move(enter); }

    // The "Login" and "Update" windows.
    QWidget *loginWindow();
    QWidget *updateWindow();

private:
    QVApp &m_app;
    QVWindowFactory &m_windows;
    std::function<IMManager &()> m_link;
    QVNetworkLoginRequests m_requests;
    QVKeychainPasswordStore m_keychain;
    QVDiskImageMounter m_mounter;
    QVAppUpdateServices m_updateServices;
    std::function<void()> m_enterClassroom;
};
