#include "QVUpdateServices.h"

#include "QVDiskImageMounter.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QDesktopServices>
#include <QWidget>

QVAppUpdateServices::QVAppUpdateServices(QVApp &app, QVDiskImageMounter &mounter)
    : m_app(app), m_mounter(mounter)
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

void QVAppUpdateServices::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void QVAppUpdateServices::showLoginWindow()
{
    if (QWidget *login = m_app.loginWC())
        login->show();
}

void QVAppUpdateServices::terminate(qint64 reason)
{
    m_app.setTerminateType(reason);
}
