// URL-scheme launches: the desktop starts the program with the URL as an argument; when an instance is
// already running, the new process hands the URL over a per-user local socket and exits.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

/// Main thread.
class URLEventChannel : public QObject
{
    Q_OBJECT
public:
    /// The socket name is per user; tests give their own.
    explicit URLEventChannel(QString socketName = defaultSocketName(), QObject *parent = nullptr);
    ~URLEventChannel() override;

    static QString defaultSocketName();

    /// Becomes the receiving instance. False when another instance already listens.
    bool listen();
    /// Hands a URL to the running instance; true once it has it.
    bool sendToRunningInstance(const QString &url, int timeoutMs = 3000) const;

    /// The first argument that looks like a URL of the given scheme ("scheme:..."), or empty.
    static QString urlArgument(const QStringList &arguments, const QString &scheme);

signals:
    /// A URL from another process of the same user.
    void urlReceived(const QString &url);

private:
    void acceptConnection();

    QString socketName;
    QLocalServer server;
};
