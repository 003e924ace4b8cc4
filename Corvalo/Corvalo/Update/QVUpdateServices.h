// What the update window asks of the rest of the client: the download, the browser, the mount of
// the downloaded image and the showing of its folder, the next login window and the quit. Tests give
// fakes.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QVApp;
class QVDiskImageMounter;

// Main thread: calls and their blocks.
class QVUpdateServices
{
public:
    virtual ~QVUpdateServices() = default;

    // Progress is reported as done and total bytes.
    virtual void download(const QString &url, QVProgressBlock progress,
                          std::function<void(const QString &path)> success,
                          QVOptionalFailureBlock failure) = 0;
    virtual void
    mount(const QString &image,
          std::function<void(const std::optional<QString> &mountPoint, const QString &error)> done) = 0;
    // The mounted image in the desktop's file manager, as a mounted disk image opens on its own.
    virtual void showFolder(const QString &folder) = 0;
    virtual void openURL(const QUrl &url) = 0;
    virtual void showLoginWindow() = 0;
    virtual void terminate(qint64 reason) = 0;
};

// The services on QVNetwork, the configured mount tool, the desktop and QVApp. The file manager is
// reached on the session bus unless another bus is given.
class QVAppUpdateServices final : public QVUpdateServices
{
public:
    QVAppUpdateServices(QVApp &app, QVDiskImageMounter &mounter,
                        std::optional<QDBusConnection> fileManagerBus = std::nullopt);

    void download(const QString &url, QVProgressBlock progress,
                  std::function<void(const QString &path)> success, QVOptionalFailureBlock failure) override;
    void
    mount(const QString &image,
          std::function<void(const std::optional<QString> &mountPoint, const QString &error)> done) override;
    void showFolder(const QString &folder) override;
    void openURL(const QUrl &url) override;
    void showLoginWindow() override;
    void terminate(qint64 reason) override;

private:
    QVApp &m_app;
    QVDiskImageMounter &m_mounter;
    std::optional<QDBusConnection> m_fileManagerBus;
};
