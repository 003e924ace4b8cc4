/*
 * Serves stored files over TLS from a worker thread, while the public methods may be called from
 * other threads. CoursewareHost owns the files, the request log and the thread; CoursewareService
 * lives on that thread and owns the servers and sockets. listen is passed to the service and
 * waited for, whereas files and log are shared directly under the mutex. A connection carries one
 * request: serve reads its head, answer looks the path up, and sendSlowly takes over when the file
 * has a chunk size.
 */
#include "CoursewareHost.h"

#include <QMetaObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace school {

class CoursewareService : public QObject
{
public:
    explicit CoursewareService(CoursewareHost *host) : m_host(host) {}

    // Runs on the worker thread, so that the server and its sockets belong to it. The certificate
    // is issued for the address itself, so clients have to connect by that address for the name to
    // match.
    std::optional<quint16> listen(const QHostAddress &address, quint16 port, QString *error)
    {
        const auto issued = m_host->m_ca.issue(address.toString(), error);
        if (!issued)
            return std::nullopt;
        auto *server = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(issued->certificate);
        config.setPrivateKey(issued->key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        config.setProtocol(QSsl::TlsV1_2OrLater);
        server->setSslConfiguration(config);
        if (!server->listen(address, port)) {
            if (error)
                *error = server->errorString();
            delete server;
            return std::nullopt;
        }
        // QSslServer queues a socket only after its handshake, so the queue's own signal is the
        // one to follow.
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server] {
            while (QTcpSocket *socket = server->nextPendingConnection())
                serve(socket);
        });
        return server->serverPort();
    }

private:
    void serve(QTcpSocket *socket)
    {
        // Shared by the copies of the handler, so the partial head lives as long as the connection
        // to the signal does.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            // Later bytes on this connection are ignored, since every answer closes it. QUrl then
            // drops the query: "/packs/a.zip?v=2" is looked up as "/packs/a.zip". A request line
            // without a second word gives an empty path.
            disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            const QString path = QUrl(QString::fromUtf8(line.value(1))).path();
            answer(socket, path);
        });
    }

    void answer(QTcpSocket *socket, const QString &path)
    {
        std::optional<CoursewareHost::Served> served;
        {
            // The lock covers only the log entry and the copy of the file record. A putFile during
            // a slow answer therefore does not change the bytes being sent, and the length already
            // announced stays right.
            QMutexLocker lock(&m_host->m_mutex);
            m_host->m_requested.append(path);
            const auto it = m_host->m_files.constFind(path);
            if (it != m_host->m_files.cend())
                served = *it;
        }
        if (!served) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
                          "Connection: close\r\n\r\nnot found");
            socket->disconnectFromHost();
            return;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + served->contentType +
                      "\r\nContent-Length: " + QByteArray::number(served->bytes.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        if (served->chunk <= 0) {
            socket->write(served->bytes);
            socket->disconnectFromHost();
            return;
        }
        sendSlowly(socket, served->bytes, 0, served->chunk, served->delayMs);
    }

    // Sends one piece and schedules the next. With 10 bytes and a chunk of 4 the pieces start at
    // 0, 4 and 8; the last has 2 bytes and closes the connection. The first goes out without
    // delay. chunk must be positive or from would not advance, which answer ensures.
    void sendSlowly(QTcpSocket *socket, const QByteArray &bytes, qsizetype from, int chunk, int delayMs)
    {
        socket->write(bytes.mid(from, chunk));
        if (from + chunk >= bytes.size()) {
            socket->disconnectFromHost();
            return;
        }
        // The socket deletes itself on disconnection, which can happen during the delay; the
        // guarded pointer is then null and the chain ends.
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(delayMs, this, [=, this] {
            if (alive && alive->state() == QAbstractSocket::ConnectedState)
                sendSlowly(alive, bytes, from + chunk, chunk, delayMs);
        });
    }

    CoursewareHost *m_host;
};

CoursewareHost::CoursewareHost(SchoolCA ca) : m_ca(std::move(ca)), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("CoursewareHost"));
    m_service = new CoursewareService(this);
    m_service->moveToThread(m_thread.get());
    // The service has no parent, as moveToThread requires, so this connection is what frees it, on
    // its own thread as that thread ends.
    QObject::connect(m_thread.get(), &QThread::finished, m_service, &QObject::deleteLater);
    m_thread->start();
}

CoursewareHost::~CoursewareHost()
{
    // The service uses the host's mutex and maps, so the thread has to be over before the members
    // are destroyed.
    m_thread->quit();
    m_thread->wait();
}

std::optional<quint16> CoursewareHost::listen(const QHostAddress &address, quint16 port, QString *error)
{
    std::optional<quint16> result;
    QString message;
    // Blocking until the call is done is what makes capturing locals by reference valid. Calling
    // this from the worker thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_service, [&] { result = m_service->listen(address, port, &message); },
        Qt::BlockingQueuedConnection);
    if (error)
        *error = message;
    return result;
}

void CoursewareHost::putFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    QByteArray type = contentType;
    if (type.isEmpty()) {
        // Only the extension decides; the bytes are not looked at. "/a/index.html" becomes
        // "text/html; charset=utf-8".
        const QString name = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        type = name.toUtf8();
        if (type.startsWith("text/"))
            type += "; charset=utf-8";
    }
    QMutexLocker lock(&m_mutex);
    // Replacing a file keeps the pace set by setSlow, because only bytes and type are written. The
    // two methods can be called in either order.
    Served &served = m_files[path];
    served.bytes = bytes;
    served.contentType = type;
}

void CoursewareHost::setSlow(const QString &path, int chunk, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    m_files[path].chunk = chunk;
    m_files[path].delayMs = delayMs;
}

QStringList CoursewareHost::requestedPaths() const
{
    QMutexLocker lock(&m_mutex);
    return m_requested;
}

void CoursewareHost::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requested.clear();
}

} // namespace school
