// A socket server of the stand-in school: it listens on one loopback address, runs its own
// thread, records every frame it receives and can be told to misbehave.
#pragma once

#include "SchoolFrames.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <asio.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace school {

// One frame as the server received it.
struct Received
{
    int connection = 0; // 1 for the first accepted connection
    QString user;       // the open id once that connection has logged in
    int type = 0;       // the frame's type byte
    QByteArray body;
    QJsonObject json; // empty when the body is not a JSON object
    int command = 0;  // "cmd", or the type byte when the body has none
};

// Every public member may be called from any thread.
class SocketServer
{
public:
    SocketServer(const QString &address, uint16_t port);
    virtual ~SocketServer();
    SocketServer(const SocketServer &) = delete;
    SocketServer &operator=(const SocketServer &) = delete;

    bool start();
    // Closes the listener and every connection: connecting is refused until start() again.
    void stop();
    bool restart() { return stop(), start(); }

    QList<Received> received() const;
    QList<Received> receivedCommand(int command) const;
    int countCommand(int command) const { return int(receivedCommand(command).size()); }
    void clearRecords();
    int acceptedConnections() const;
    int openConnections() const;
    QStringList joinedUsers() const;

    // Behaviour from now on.
    void setSilent(bool silent);           // record, but answer and relay nothing
    void setAnswerHeartbeats(bool answer); // false: heartbeats go unanswered
    void setReplyDelay(std::chrono::milliseconds delay);
    void setSplitWrites(int chunkBytes, std::chrono::milliseconds pause); // 0: whole frames

    // Faults on the open connections.
    void dropAll();                       // close every connection at once (the peers read an end of stream)
    void dropUser(const QString &openID); // close that member's connections only
    void resetAll();                      // abort every connection (the peers read a reset)
    void halfCloseAll();                  // stop sending, keep reading
    void sendRawToAll(const QByteArray &bytes);
    void sendRawToUser(const QString &openID, const QByteArray &bytes);

    // Messages as the server would send them.
    void sendToUser(const QString &openID, const QJsonObject &message);
    void sendToGroup(const QString &group, const QJsonObject &message, const QString &except = {});

protected:
    struct Session;
    using SessionPtr = std::shared_ptr<Session>;

    // Closes everything and stops the server thread. A derived server calls it first in its
    // destructor, so that no frame reaches a half-destroyed handler.
    void shutdown();

    // Server thread.
    virtual void handleFrame(const SessionPtr &session, const Received &frame) = 0;
    // A member whose connection ends leaves its group, which is told so.
    virtual void sessionEnded(const SessionPtr &session) { leaveGroup(session); }
    void leaveGroup(const SessionPtr &session);
    void reply(const SessionPtr &session, const QJsonObject &message);
    void relayToUser(const QString &openID, const QJsonObject &message);
    void relayToGroup(const QString &group, const QJsonObject &message, const SessionPtr &except = {});
    QString userOf(const SessionPtr &session) const;
    QString groupOf(const SessionPtr &session) const;
    void setUser(const SessionPtr &session, const QString &openID);
    void setGroup(const SessionPtr &session, const QString &group);
    static QJsonObject presence(int command, const QString &group, const QString &openID);

private:
    void accept();
    void read(const SessionPtr &session);
    void enqueue(const SessionPtr &session, const QByteArray &bytes);
    void pump(const SessionPtr &session);
    void close(const SessionPtr &session);
    void closeAll(bool reset);
    void post(std::function<void()> work);
    template<typename F> void onIo(F &&work);

    const QString m_address;
    const uint16_t m_port;
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    asio::ip::tcp::acceptor m_acceptor;
    std::thread m_thread;
    std::map<int, SessionPtr> m_sessions; // server thread

    mutable std::mutex m_mutex; // guards everything below
    QList<Received> m_records;
    int m_accepted = 0;
    int m_open = 0;
    QStringList m_joined;
    bool m_silent = false;
    bool m_answerHeartbeats = true;
    std::chrono::milliseconds m_replyDelay{0};
    int m_chunkBytes = 0;
    std::chrono::milliseconds m_chunkPause{0};
};

// A loopback address of its own for each test, from its name and the process: the servers' ports
// are fixed, and other runs of the same tests may share the machine.
QString addressForTest(const QString &testName);

} // namespace school
