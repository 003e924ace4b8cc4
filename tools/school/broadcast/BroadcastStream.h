// The stand-in school's broadcast stream: an MPEG-TS recording served over plain HTTP on loopback,
// paced at its bit rate and looped, as a live stream is. The stream can be stalled (the connection
// stays open and nothing more is sent) and resumed.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUrl>

#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace school {

// Main thread (the thread that made it).
class BroadcastStream : public QObject
{
    Q_OBJECT

public:
    // `recording` is played at `bytesPerSecond`, from the start again at its end.
    BroadcastStream(QByteArray recording, qint64 bytesPerSecond, QObject *parent = nullptr);
    ~BroadcastStream() override;

    std::optional<quint16> listen(const QHostAddress &address, quint16 port = 0);
    // The stream's address, "http://<address>:<port>/live/broadcast.ts".
    QUrl url() const;

    void stall() { m_stalled = true; }
    void resume() { m_stalled = false; }
    bool isStalled() const { return m_stalled; }
    int requests() const { return m_requests; }

    // A recording of `seconds` of a plain picture in one colour, made with ffmpeg; empty when
    // ffmpeg is missing or fails.
    static QByteArray makeRecording(const QString &colour, int seconds);

private:
    struct Viewer;
    void accept();
    void pace();

    QByteArray m_recording;
    qint64 m_bytesPerTick;
    QTcpServer *m_server = nullptr;
    QTimer *m_pacer = nullptr;
    QList<Viewer *> m_viewers;
    bool m_stalled = false;
    int m_requests = 0;
};

} // namespace school
