/*
 * Forwards the update window's requests to the network layer, the mounter, the desktop and the
 * application object. The application and the mounter are held by reference, so both must outlive
 * this object.
 */
#include "QVUpdateServices.h"

#include "QVDiskImageMounter.h"

#include "Corvalo/CustomView/Common/QVFileReveal.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QDesktopServices>
#include <QWidget>

QVAppUpdateServices::QVAppUpdateServices(QVApp &app, QVDiskImageMounter &mounter,
                                         std::optional<QDBusConnection> fileManagerBus)
    : m_app(app), m_mounter(mounter), m_fileManagerBus(std::move(fileManagerBus))
{}

void QVAppUpdateServices::download(const QString &url, QVProgressBlock progress,
                                   std::function<void(const QString &path)> success,
                                   QVOptionalFailureBlock failure)
{
    QVNetwork::downWithURL(url, QString(), std::move(progress), std::move(success), std::move(failure));
}

void QVAppUpdateServices::mount(const QString &image,
                                std::function<void(const std::optional<QString> &, const QString &)> done)
{
    m_mounter.mount(image, std::move(done));
}

void QVAppUpdateServices::showFolder(const QString &folder)
{
    // The result only selects the log line; the caller does not learn whether a file manager
    // answered. The folder is shown on the given bus, or on the session bus if none was given.
    if (QVShowFolderInFileManager(folder, m_fileManagerBus.value_or(QDBusConnection::sessionBus())))
        QVLogInfo("安装包已在文件管理器中打开：{}", folder);
    else
        QVLogWarn("没有文件管理器响应，已交给默认程序打开：{}", folder);
}

void QVAppUpdateServices::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void QVAppUpdateServices::showLoginWindow()
{
    // Without a login window nothing is shown and no error is raised.
    if (QWidget *login = m_app.loginWC())
        login->show();
}

void QVAppUpdateServices::terminate(qint64 reason)
{
    // Quitting is requested solely by setting the terminate type on the application; the reason
    // passes through unchanged.
    m_app.setTerminateType(reason);
}
