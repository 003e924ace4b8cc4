/*
 * Keeps a classroom link alive: it connects, logs in after a delay, sends heartbeats and
 * reconnects after a drop. Socket events arrive on the link's thread, while the timers belong to
 * this object's thread, so work for a timer is handed over with queued calls. m_connectStatus ties
 * the two sides together: QuitByClient and ForcedOff end the link for good, and Interrupted lets
 * the reconnect timer connect again. Received bytes pass through the frame reader and reach
 * handleMessage() as JSON objects.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVSocketLink.h"

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "Foundation/NSData/NSData+WJEncode.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "QVLog.h"

#include <QThread>

QVSocketLink::QVSocketLink(const char *queueName, const Texts &texts, QVLinkEnvironment environment,
                           QObject *parent)
    : QObject(parent), m_texts(texts), m_environment(std::move(environment)),
      m_reader(m_environment.maxFrameLength),
      m_socket(std::make_unique<QVLinkSocket>(queueName, static_cast<QVLinkSocket::Delegate &>(*this)))
{
    m_beatTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_beatTimer, &QTimer::timeout, this, &QVSocketLink::beat);
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        // The status may have changed while the delay ran: the link may have been ended, or a new
        // connection may be up already.
        if (m_connectStatus != Interrupted)
            return;
        QVLogInfo("{}", m_texts.reconnecting);
        socketConnectHost();
    });
}

QVSocketLink::~QVSocketLink()
{
    stopLink();
}

void QVSocketLink::stopLink()
{
    // The socket's thread reads m_socket in its callbacks: it ends before the pointer is cleared.
    if (m_socket)
        m_socket->shutdown();
    m_socket.reset();
}

QVLinkProfile QVSocketLink::profile() const
{
    return m_environment.profile ? m_environment.profile() : QVLinkProfile{};
}

void QVSocketLink::socketConnectHost()
{
    m_joined = false;
    QVLogInfo("{}", m_texts.connecting);
    const std::optional<QVLinkEndpoint> endpoint =
        m_environment.endpoint ? m_environment.endpoint() : std::optional<QVLinkEndpoint>();
    if (!endpoint) {
        QVLogError("{}{}", m_texts.connectFailed, "no host is configured");
        return;
    }
    const QVTimings timings = QVTimings::current();
    if (const auto error = m_socket->connectToHost(endpoint->host, endpoint->port,
                                                   {timings.linkConnectTimeout, timings.socketReadTimeout}))
        QVLogError("{}{}", m_texts.connectFailed, *error);
}

WJ::OrderedMap QVSocketLink::quitMessage() const
{
    return {{QStringLiteral("cmd"), QVWire::Quit}, {QStringLiteral("userid"), profile().openID}};
}

void QVSocketLink::quit()
{
    // The quit message has to be queued first, since the socket refuses writes once the disconnect
    // has been asked for.
    sendData(quitMessage(), QVWire::Quit);
    disconnectLink();
}

void QVSocketLink::executeDisconnectServer()
{
    // Set before the close, so that socketDidDisconnect() finds it and schedules no reconnect.
    m_connectStatus = QuitByClient;
    quit();
}

void QVSocketLink::forcedDisconnect()
{
    m_connectStatus = ForcedOff;
    disconnectLink();
}

void QVSocketLink::serverInterruption()
{
    // Unlike the two endings above, this status lets the disconnect event schedule a new
    // connection.
    m_connectStatus = Interrupted;
    disconnectLink();
}

void QVSocketLink::disconnectLink()
{
    m_joined = false;
    suspendTimer();
    m_senBeatCount = 0;
    // Frames queued before, the quit message among them, go out before the close.
    m_socket->disconnectAfterWriting();
}

void QVSocketLink::sendData(const WJ::OrderedMap &message, int type)
{
    // A message that cannot be turned into JSON is dropped without a report to the caller.
    const std::optional<QString> text = WJ::wj_jsonString(message);
    if (!text)
        return;
    if (const auto frame = QVFrame::buildTLVWithMessage(*text, type))
        m_socket->writeData(*frame, QVTimings::current().socketWriteTimeout);
}

void QVSocketLink::login()
{
    // The number is taken now, on the link's thread, and checked again after the delay. If
    // connection 4 drops and 5 opens in the meantime, the login meant for 4 is not sent on 5. The
    // queued call moves to this object's thread, whose event loop runs the timer.
    const quint64 connection = m_socket->connectedConnection();
    QMetaObject::invokeMethod(
        this,
        [this, connection] {
            QTimer::singleShot(QVTimings::current().loginDelay, Qt::PreciseTimer, this,
                               [this, connection] { sendLogin(connection); });
        },
        Qt::QueuedConnection);
}

void QVSocketLink::sendLogin(quint64 connection)
{
    // The login belongs to its connection: dropped once that is gone or the link was ended.
    if (connection == 0 || m_socket->connectedConnection() != connection)
        return;
    const int status = m_connectStatus;
    if (status == QuitByClient || status == ForcedOff)
        return;
    sendData(loginMessage(profile()), QVWire::Login);
    sendBeat();
}

void QVSocketLink::joinWhenLoginAccepted(const QJsonObject &message)
{
    // A missing or unreadable code counts as 0.
    if (QVModelJson::integer(message.value(QStringLiteral("code"))).value_or(0) != QVWire::LoginAccepted)
        return;
    sendData({{QStringLiteral("cmd"), QVWire::Join}, {QStringLiteral("group_id"), profile().channelID}},
             QVWire::Join);
}

void QVSocketLink::sendBeat()
{
    m_connectStatus = Connected;
    // beat() sends a heartbeat when this reaches 2, so the first tick after a login sends one.
    m_beatNum = 2;
    // A new login starts counting afresh: ticks left over from a lapsed connection would
    // otherwise stop every heartbeat of the new one.
    m_senBeatCount = 0;
    resumeTimer();
}

void QVSocketLink::resumeTimer()
{
    // exchange() returns the former state, so a timer that is already running is not restarted.
    if (!m_isSuspend.exchange(false))
        return;
    QVLogInfo("{}", m_texts.beatOn);
    // The first tick comes at once, the next ones every tick interval.
    m_beatTimer.start(0);
}

void QVSocketLink::suspendTimer()
{
    if (m_isSuspend.exchange(true))
        return;
    QVLogInfo("{}", m_texts.beatOff);
    if (QThread::currentThread() == thread()) {
        m_beatTimer.stop();
        return;
    }
    // A QTimer may only be stopped on its own thread, and socketDidDisconnect() comes here on the
    // link's. The flag is checked again because the heartbeat may have been resumed before the
    // queued call runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_isSuspend)
                m_beatTimer.stop();
        },
        Qt::QueuedConnection);
}

void QVSocketLink::beat()
{
    // Catches a tick that fires between the suspension on another thread and the queued stop.
    if (m_isSuspend) {
        m_beatTimer.stop();
        return;
    }
    // The timer was started with interval 0; the first tick switches to the real interval, and
    // later changes of the timing are picked up here too.
    const int tick = int(QVTimings::current().heartbeatTick.count());
    if (m_beatTimer.interval() != tick)
        m_beatTimer.setInterval(tick);
    // Counted from 0 with m_beatNum at 2 and no reset in between, ticks 1 and 3 send a heartbeat,
    // tick 2 does not, and tick 4 marks the link as interrupted. Further ticks then send nothing
    // until the count is reset.
    if (++m_senBeatCount >= 4) {
        m_connectStatus = Interrupted;
        return;
    }
    if (m_beatNum >= 2) {
        m_beatNum = 0;
        writeHeartbeat();
    }
    ++m_beatNum;
    heartbeatTicked();
}

void QVSocketLink::writeHeartbeat()
{
    // The body is a single character because an empty text yields no frame.
    if (const auto frame = QVFrame::buildTLVWithMessage(QStringLiteral("0"), QVWire::Heartbeat))
        m_socket->writeData(*frame, QVTimings::current().socketWriteTimeout);
}

void QVSocketLink::socketDidCloseReadStream(quint64 connection)
{
    // A heartbeat tells a peer that only stopped sending from one that is gone, without waiting
    // for the next tick.
    writeHeartbeat();
}

void QVSocketLink::socketDidConnect(quint64 connection)
{
    // Must come before the first read, or leftover bytes of the previous connection would be taken
    // for the start of this stream.
    m_reader.clear();
    QVLogInfo("{}", m_texts.connected);
    m_connectStatus = Connected;
    login();
    linkDidConnect();
}

void QVSocketLink::socketDidReadData(quint64 connection, const QByteArray &data)
{
    const QVFrameReader::Result frames = m_reader.readData(data);
    // The bodies point into the reader's memory, so they are decoded here before the next read.
    // Frames ahead of a broken header are still handled.
    for (const QByteArray &body : frames.bodies) {
        const QJsonObject message = WJ::wj_jsonDocumentDecoded(body).object();
        // A Latin-1 key is found faster than a UTF-16 one.
        const int command =
            int(QVModelJson::integer(message.value(QLatin1StringView("command"))).value_or(0));
        handleMessage(command, message);
    }
    // A broken header leaves no way to find the next frame: start again on a new connection.
    if (frames.badHeader)
        m_socket->disconnectWithError(connection, QStringLiteral("Bad frame header in the received stream"));
}

void QVSocketLink::socketDidDisconnect(quint64 connection, const QString &error)
{
    m_joined = false;
    m_reader.clear();
    suspendTimer();
    linkWillReportDrop();
    if (error.isEmpty())
        QVLogWarn("{}", m_texts.dropped);
    else
        QVLogWarn("{}{}", m_texts.droppedWithError, error);
    // Ended for good, by the client or by the server, the link stays down.
    int status = m_connectStatus;
    // Another thread may end the link between the load and the exchange. The exchange then fails,
    // loads the new status and the check runs again, so QuitByClient or ForcedOff is not
    // overwritten.
    do {
        if (status == QuitByClient || status == ForcedOff)
            return;
    } while (!m_connectStatus.compare_exchange_weak(status, Interrupted));
    linkWasInterrupted();
    QMetaObject::invokeMethod(
        this, [this] { scheduleReconnect(); }, Qt::QueuedConnection);
}

void QVSocketLink::scheduleReconnect()
{
    // A second drop during the delay does not push the reconnect back.
    if (!m_reconnectTimer.isActive())
        m_reconnectTimer.start(QVTimings::current().reconnectDelay);
}
