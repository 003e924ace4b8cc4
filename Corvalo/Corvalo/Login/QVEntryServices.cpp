#include "QVEntryServices.h"

#include "QVLoginViewController.h"

#include "Corvalo/Update/QVUpdateViewController.h"

#include "QVLog.h"

#include <QDesktopServices>
#include <QUrl>

QVEntryServices::QVEntryServices(QVApp &app, QVWindowFactory &windows)
    : m_app(app), m_windows(windows), m_mounter(QVDiskImageMounter::Tool::fromConfig()),
      m_updateServices(app, m_mounter)
{}

QWidget *QVEntryServices::loginWindow()
{
    QVLoginViewController::Services services{m_app,
                                             m_requests,
                                             m_keychain,
                                             m_windows,
                                             [this] {
                                                 if (m_enterClassroom)
                                                     m_enterClassroom();
                                                 else
                                                     QVLogError("没有进入教室的入口");
                                             },
                                             [](const QUrl &url) { QDesktopServices::openUrl(url); }};
    return QVLoginViewController::instantiateInitialController(services);
}

QWidget *QVEntryServices::updateWindow()
{
    return new QVUpdateViewController(m_app, m_updateServices);
}
