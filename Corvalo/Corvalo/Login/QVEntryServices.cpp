/*
 * Builds the login and update windows and holds the services they work with. The login window gets
 * a callback for entering a classroom: it runs the installed entry function if there is one,
 * otherwise the login window's own entry. The windows use members of this object, so it has to
 * live longer than they do.
 */
#include "QVEntryServices.h"

#include "QVLoginViewController.h"

#include "Corvalo/Login/QVLoginClassroomEntry.h"

#include "Corvalo/Update/QVUpdateViewController.h"

#include "QVLog.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

// The update services are built from the mounter, so m_mounter must stay declared before
// m_updateServices. The link function is only stored here.
QVEntryServices::QVEntryServices(QVApp &app, QVWindowFactory &windows, std::function<IMManager &()> link)
    : m_app(app), m_windows(windows), m_link(std::move(link)),
      m_mounter(QVDiskImageMounter::Tool::fromConfig()), m_updateServices(app, m_mounter)
{}

QWidget *QVEntryServices::loginWindow()
{
    // The window's own entry road, unless a test gave another.
    auto login = std::make_shared<QPointer<QVLoginViewController>>();
    // The callback is needed before the window exists, so it shares a holder that is filled after
    // the window is made. The QPointer inside turns null when the login controller is destroyed,
    // and the callback then does nothing.
    QVLoginViewController::Services services{m_app,
                                             m_requests,
                                             m_keychain,
                                             m_windows,
                                             [this, login] {
                                                 // Looked up at each call, so an entry function
                                                 // installed after the window was made still takes
                                                 // precedence; m_link() is then not called.
                                                 if (m_enterClassroom)
                                                     m_enterClassroom();
                                                 else if (*login)
                                                     QVLoginClassroomEntry::enter(**login, m_app, m_link());
                                             },
                                             [](const QUrl &url) { QDesktopServices::openUrl(url); }};
    QWidget *window = QVLoginViewController::instantiateInitialController(services);
    *login = window ? window->findChild<QVLoginViewController *>() : nullptr;
    // findChild() looks at descendants only; this covers a window that is itself the controller.
    if (!*login)
        *login = qobject_cast<QVLoginViewController *>(window);
    return window;
}

QWidget *QVEntryServices::updateWindow()
{
    return new QVUpdateViewController(m_app, m_updateServices);
}
