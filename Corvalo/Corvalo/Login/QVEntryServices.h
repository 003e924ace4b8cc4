// The production services of the login and update windows, and their makers for the window
// registry: the account requests on QVNetwork, the keychain, the configured mount tool.
#pragma once

#include "Corvalo/Login/QVKeychainPasswordStore.h"
#include "Corvalo/Login/QVLoginRequests.h"
#include "Corvalo/Update/QVDiskImageMounter.h"
#include "Corvalo/Update/QVUpdateServices.h"

#include <functional>

class QVApp;
class QVWindowFactory;
class QWidget;

// Main thread. Outlives every window it makes.
class QVEntryServices
{
public:
    QVEntryServices(QVApp &app, QVWindowFactory &windows);

    // The classroom entry of a stored launch; installed with the classroom's entry road.
    void setEnterClassroom(std::function<void()> enter) { m_enterClassroom = std::move(enter); }

    // The "Login" and "Update" windows.
    QWidget *loginWindow();
    QWidget *updateWindow();

private:
    QVApp &m_app;
    QVWindowFactory &m_windows;
    QVNetworkLoginRequests m_requests;
    QVKeychainPasswordStore m_keychain;
    QVDiskImageMounter m_mounter;
    QVAppUpdateServices m_updateServices;
    std::function<void()> m_enterClassroom;
};
