// What the messaging and the whiteboard link share: connecting, the delayed login, the heartbeat,
// the link status, reconnecting after a drop and cutting the stream into JSON messages.
#pragma once

#include "Corvalo/QVAppManager/QVSocketLink/QVFrameCodec.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkProfile.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkSocket.h"
#include "Foundation/NSDictionary/WJOrderedMap.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

class QVSocketLink : public QObject, protected QVLinkSocket::Delegate
{
    Q_OBJECT

public:
    enum ConnectStatus : int {
        Interrupted = 0, // also the status at creation
        Connected = 1,
        QuitByClient = 2, // no reconnect until the next connect
        ForcedOff = 3,    // no reconnect until the next connect
    };

    // The link's own log texts.
    struct Texts
    {
        const char *name;             // "IM", "PPT"
        const char *connecting;       // "开始连接IM服务器！"
        const char *connectFailed;    // "连接IM服务器失败：", before the error
        const char *connected;        // "IM连接成功"
        const char *beatOn;           // "IM，心跳开启"
        const char *beatOff;          // "IM，心跳挂起"
        const char *dropped;          // "IM  连接断开"
        const char *droppedWithError; // "IM  连接断开：", before the error
        const char *reconnecting;     // "IM：重连~~~"
    };

    ~QVSocketLink() override;

    // Any thread.
    int connectStatus() const { return m_connectStatus.load(); }
    // Logged in and joined the group on the current connection: the link is back. Status 1 comes
    // earlier, when the connection opens.
    bool isJoined() const { return m_joined.load(); }
    int senBeatCount() const { return m_senBeatCount.load(); }
    // Closes the connection whatever its state (reporting it) and connects to the link's host.
    void socketConnectHost();
    // Sends the quit message, then disconnectLink() once it has gone out. The status stays.
    void quit();
    // Ends the link for good as closed by the client, then quit().
    void executeDisconnectServer();
    // Ends the link for good as forced off; no quit message.
    void forcedDisconnect();
    void serverInterruption();
    // Suspends the heartbeat, resets the unanswered ticks and closes the connection.
    // (Named so as not to hide QObject::disconnect.)
    void disconnectLink();
    // Encodes the message as compact JSON and writes it as one frame of the given type.
    void sendData(const WJ::OrderedMap &message, int type);
    QVLinkProfile profile() const;

    // Main thread.
    // Status 1, a heartbeat at the next tick, no unanswered tick, and the heartbeat resumed.
    void sendBeat();
    void resumeTimer();

    // Any thread.
    void suspendTimer();

protected:
    QVSocketLink(const char *queueName, const Texts &texts, QVLinkEnvironment environment, QObject *parent);

    // Any thread: the quit message of the link.
    WJ::OrderedMap quitMessage() const;
    // Schedules the login of the current connection after the login delay, on the main thread.
    void login();
    // Link thread: the connection is up and its login is scheduled.
    virtual void linkDidConnect() {}
    // Main thread: the login message, sent as a QVWire::Login frame.
    virtual WJ::OrderedMap loginMessage(const QVLinkProfile &profile) const = 0;
    // Link thread: one received message; `command` is 0 when the body is no JSON object or has none.
    virtual void handleMessage(int command, const QJsonObject &message) = 0;
    // Main thread: what a tick does beyond the heartbeat, while the link is not interrupted.
    virtual void heartbeatTicked() {}
    // Link thread: before the drop is logged, and after an unplanned drop set the status to 0.
    virtual void linkWillReportDrop() {}
    virtual void linkWasInterrupted() {}
    // Link thread: a login answer (QVWire::LoginAnswer) arrived; when the login was accepted, join the
    // classroom's group.
    void joinWhenLoginAccepted(const QJsonObject &message);
    // Link thread: a heartbeat answer arrived.
    void heartbeatAnswered() { m_senBeatCount = 0; }
    // Link thread: the group's join was confirmed on the current connection.
    void setJoined() { m_joined = true; }
    const QVLinkEnvironment &environment() const { return m_environment; }
    // Stops the link thread; a derived link calls it first in its destructor, so that no event
    // reaches a half-destroyed object.
    void stopLink();

    // Link thread.
    void socketDidConnect(quint64 connection) override;
    void socketDidReadData(quint64 connection, const QByteArray &data) override;
    void socketDidCloseReadStream(quint64 connection) override;
    void socketDidDisconnect(quint64 connection, const QString &error) override;

private:
    // Any thread.
    void writeHeartbeat();
    // Main thread.
    void beat();
    void sendLogin(quint64 connection);
    void scheduleReconnect();

    const Texts m_texts;
    const QVLinkEnvironment m_environment;
    std::atomic<int> m_connectStatus{Interrupted};
    std::atomic<bool> m_joined{false};
    std::atomic<int> m_senBeatCount{0};
    std::atomic<int> m_beatNum{0};
    std::atomic<bool> m_isSuspend{true};
    QTimer m_beatTimer;      // main thread
    QTimer m_reconnectTimer; // main thread: at most one reconnect is pending
    QVFrameReader m_reader;  // link thread
    std::unique_ptr<QVLinkSocket> m_socket;
};
