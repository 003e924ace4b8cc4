/*
 * Plays one recording in a loop to HTTP viewers at a steady rate. listen opens the server and
 * starts a timer. accept gives each connection a Viewer record and marks it as streaming once its
 * request head is complete, and pace then sends the marked viewers one slice per tick. Viewers
 * share the recording, but each keeps its own position, so a new one starts at the first byte.
 * makeRecording can supply the bytes to play.
 */
#include "BroadcastStream.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

namespace school {

namespace {

// At 40 ms there are 25 slices a second: 50000 bytes per second become 2000 bytes per tick. The
// constructor's floor of 188 bytes, one transport stream packet, keeps low rates from rounding
// down to a slice of zero, which would send nothing.
constexpr int kTickMs = 40;

} // namespace

struct BroadcastStream::Viewer
{
    QTcpSocket *socket = nullptr;
    QByteArray head;
    bool streaming = false;
    qsizetype position = 0;
};

BroadcastStream::BroadcastStream(QByteArray recording, qint64 bytesPerSecond, QObject *parent)
    : QObject(parent), m_recording(std::move(recording)),
      m_bytesPerTick(qMax<qint64>(188, bytesPerSecond * kTickMs / 1000))
{}

// Frees only the records. The sockets belong to the server, a child of this object, and go with it
// afterwards.
BroadcastStream::~BroadcastStream()
{
    qDeleteAll(m_viewers);
}

std::optional<quint16> BroadcastStream::listen(const QHostAddress &address, quint16 port)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(address, port))
        return std::nullopt;
    connect(m_server, &QTcpServer::newConnection, this, &BroadcastStream::accept);
    m_pacer = new QTimer(this);
    connect(m_pacer, &QTimer::timeout, this, &BroadcastStream::pace);
    m_pacer->start(kTickMs);
    return m_server->serverPort();
}

// Needs an earlier successful listen: the server is null before that, and a port of 0 only becomes
// a real number there.
QUrl BroadcastStream::url() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_server->serverAddress().toString());
    url.setPort(m_server->serverPort());
    url.setPath(QStringLiteral("/live/broadcast.ts"));
    return url;
}

void BroadcastStream::accept()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *viewer = new Viewer{socket};
        m_viewers.append(viewer);
        // A request head may arrive in pieces, so it is collected until its blank line. Every
        // complete head counts as a request, including those answered with 404. The space after
        // the path in the comparison makes the match exact, so a query also leads to 404.
        connect(socket, &QTcpSocket::readyRead, this, [this, viewer] {
            viewer->head += viewer->socket->readAll();
            if (viewer->streaming || !viewer->head.contains("\r\n\r\n"))
                return;
            ++m_requests;
            const bool ours = viewer->head.startsWith("GET /live/broadcast.ts ");
            if (!ours) {
                viewer->socket->write(
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                viewer->socket->disconnectFromHost();
                return;
            }
            viewer->streaming = true;
            viewer->socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nCache-Control: no-cache\r\n"
                                  "Connection: close\r\n\r\n");
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, viewer] {
            m_viewers.removeOne(viewer);
            // The socket is still emitting this signal, so its deletion waits for the event loop.
            // The record leaves the list first so that pace no longer reaches it.
            viewer->socket->deleteLater();
            delete viewer;
        });
    }
}

void BroadcastStream::pace()
{
    if (m_stalled || m_recording.isEmpty())
        return;
    for (Viewer *viewer : std::as_const(m_viewers)) {
        // A viewer with more than four slices unsent is passed over, which bounds the memory a
        // slow reader takes. Its position stays put, so it later continues without a gap.
        if (!viewer->streaming || viewer->socket->bytesToWrite() > 4 * m_bytesPerTick)
            continue;
        qint64 left = m_bytesPerTick;
        while (left > 0) {
            // A slice may cross the end of the recording. With 5000 bytes, position 4000 and a
            // slice of 2000, the first round writes 1000 and wraps to 0, and the second writes
            // 1000 and stops at 1000.
            const qint64 piece = qMin<qint64>(left, m_recording.size() - viewer->position);
            viewer->socket->write(m_recording.constData() + viewer->position, piece);
            viewer->position = (viewer->position + piece) % m_recording.size();
            left -= piece;
        }
    }
}

QByteArray BroadcastStream::makeRecording(const QString &colour, int seconds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recording.ts"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("color=c=%1:s=320x240:r=25").arg(colour), QStringLiteral("-t"),
                  QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("mpeg2video"),
                  QStringLiteral("-b:v"), QStringLiteral("400k"), QStringLiteral("-f"),
                  QStringLiteral("mpegts"), file});
    // Blocks the caller for up to a minute. waitForFinished also returns false when ffmpeg cannot
    // be started.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return {};
    QFile out(file);
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

} // namespace school
