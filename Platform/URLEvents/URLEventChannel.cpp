#include "URLEventChannel.h"

#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype maximumUrlBytes = 64 * 1024;

// The socket is already limited to its owner by the file mode; the peer's credentials make sure.
bool peerIsSameUser(const QLocalSocket *socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

URLEventChannel::URLEventChannel(QString socketName, QObject *parent)
    : QObject(parent), socketName(std::move(socketName))
{
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &URLEventChannel::acceptConnection);
}

URLEventChannel::~URLEventChannel() = default;

QString URLEventChannel::defaultSocketName()
{
    return QStringLiteral("corvalo-url-%1").arg(::getuid());
}

bool URLEventChannel::listen()
{
    // Listening with access options replaces an existing socket file, so ask first whether anybody answers;
    // a name left by a crashed instance answers nobody and is taken over.
    QLocalSocket probe;
    probe.connectToServer(socketName);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(socketName);
    return server.listen(socketName);
}

bool URLEventChannel::sendToRunningInstance(const QString &url, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(url.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The receiver closes once it has the whole line.
    socket.waitForDisconnected(timeoutMs);
    return true;
}

QString URLEventChannel::urlArgument(const QStringList &arguments, const QString &scheme)
{
    const QString prefix = scheme + u':';
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).startsWith(prefix, Qt::CaseInsensitive))
            return arguments.at(i);
    }
    return QString();
}

void URLEventChannel::acceptConnection()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maximumUrlBytes)
                    socket->abort();
                return;
            }
            const QString url = QString::fromUtf8(socket->readLine()).trimmed();
            socket->disconnectFromServer();
            if (!url.isEmpty())
                emit urlReceived(url);
        });
    }
}
