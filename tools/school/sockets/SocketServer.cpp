/*
 * Runs a TCP server on one private thread, turning received bytes into recorded frames and queued
 * messages into writes. Each accepted connection becomes a session that reads, splits and records
 * frames, then passes them to the derived server's handler, whose answers go through a delay, an
 * optional split into pieces and a write queue. Sessions are touched on the server thread alone
 * and need no lock; records, counters and behaviour settings are shared with callers under the
 * mutex. Calls from outside are posted to that thread, and those that start, stop or break
 * connections wait until it has done the work.
 */
#include "SocketServer.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <array>
#include <future>

namespace school {

// State of one connection. The session map and each unfinished read, write or timer handler hold a
// shared pointer to it, so the buffer and the queued bytes outlive a close until the last handler
// has run.
struct SocketServer::Session
{
    Session(asio::io_context &io, int number) : socket(io), pause(io), number(number) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer pause;
    const int number;
    QString user;
    QString group;
    FrameSplitter splitter;
    std::deque<QByteArray> pending;
    bool writing = false;
    bool halfClosed = false;
    bool closed = false;
    std::array<char, 16384> buffer{};
};

SocketServer::SocketServer(const QString &address, uint16_t port)
    : m_address(address), m_port(port), m_work(asio::make_work_guard(m_io)), m_acceptor(m_io)
{
    // The work guard already exists here; without it run() would return at once for lack of work,
    // and later posts would never be carried out.
    m_thread = std::thread([this] { m_io.run(); });
}

SocketServer::~SocketServer()
{
    shutdown();
}

void SocketServer::shutdown()
{
    // A derived destructor calls this before the base one does, so the second call finds the
    // thread joined and returns.
    if (!m_thread.joinable())
        return;
    // This must come before the loop is stopped, because it waits for work that only a running
    // loop can do. Stopping the loop afterwards abandons waiting handlers, such as delayed
    // replies, so that the join does not wait for them.
    stop();
    m_work.reset();
    m_io.stop();
    m_thread.join();
}

// Runs the work on the server thread and waits for it; an exception it throws is rethrown to the
// caller. It must not be called on the server thread, which would then wait for itself.
template<typename F> void SocketServer::onIo(F &&work)
{
    std::packaged_task<void()> task(std::forward<F>(work));
    auto done = task.get_future();
    // The task lives on this stack frame and is captured by reference, so the wait below is what
    // keeps it in place.
    asio::post(m_io, [&task] { task(); });
    done.get();
}

void SocketServer::post(std::function<void()> work)
{
    asio::post(m_io, std::move(work));
}

bool SocketServer::start()
{
    bool ok = false;
    onIo([this, &ok] {
        std::error_code ec;
        const auto ip = asio::ip::make_address(m_address.toStdString(), ec);
        if (ec)
            return;
        const asio::ip::tcp::endpoint endpoint(ip, m_port);
        m_acceptor.open(endpoint.protocol(), ec);
        // Set before bind, so that restart() can take the same port again while connections of the
        // previous run still linger in the system.
        if (!ec)
            m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            m_acceptor.bind(endpoint, ec);
        if (!ec)
            m_acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            // This overwrites the error, but the result stays false because ok is set only after
            // every step has succeeded.
            m_acceptor.close(ec);
            return;
        }
        ok = true;
        accept();
    });
    return ok;
}

void SocketServer::stop()
{
    onIo([this] {
        std::error_code ec;
        m_acceptor.close(ec);
        closeAll(false);
    });
}

void SocketServer::accept()
{
    m_acceptor.async_accept([this](std::error_code ec, asio::ip::tcp::socket socket) {
        if (ec)
            return; // the listener was closed
        int number = 0;
        {
            std::lock_guard lock(m_mutex);
            // Numbers start at 1 and are not reused, even after stop() and start(), so a record's
            // connection number stays unambiguous.
            number = ++m_accepted;
            ++m_open;
        }
        auto session = std::make_shared<Session>(m_io, number);
        session->socket = std::move(socket);
        std::error_code ignored;
        session->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
        m_sessions[number] = session;
        read(session);
        accept();
    });
}

void SocketServer::read(const SessionPtr &session)
{
    session->socket.async_read_some(
        asio::buffer(session->buffer), [this, session](std::error_code ec, std::size_t count) {
            if (session->closed)
                return;
            // The peer's end of stream arrives here as an error too, so an ordinary disconnect
            // takes the same path as a failure.
            if (ec) {
                close(session);
                return;
            }
            QList<Frame> frames;
            const bool healthy =
                session->splitter.feed(QByteArray(session->buffer.data(), qsizetype(count)), frames);
            for (const Frame &frame : frames) {
                Received record;
                record.connection = session->number;
                // The user is the one known before this frame is handled, so a login frame is
                // recorded with an empty user and the frames after a successful login with the
                // open id.
                record.user = session->user;
                record.type = frame.type;
                record.body = frame.body;
                const QJsonDocument document = QJsonDocument::fromJson(frame.body);
                record.json = document.object();
                record.command = record.json.contains(QStringLiteral("cmd"))
                                     ? record.json.value(QStringLiteral("cmd")).toInt()
                                     : frame.type;
                bool silent = false;
                bool answerBeats = true;
                {
                    std::lock_guard lock(m_mutex);
                    m_records.append(record);
                    silent = m_silent;
                    answerBeats = m_answerHeartbeats;
                }
                // Frames are recorded before this test, so those received while silent still show
                // up in the records.
                if (silent || session->closed)
                    continue;
                // Heartbeats are dealt with here and do not reach handleFrame().
                if (record.command == 13) {
                    if (answerBeats)
                        reply(session, QJsonObject{{QStringLiteral("command"), 13}});
                    continue;
                }
                handleFrame(session, record);
            }
            // Frames completed before the bad input have been recorded and handled by now; only
            // then is the connection closed.
            if (!healthy) {
                close(session);
                return;
            }
            if (!session->closed)
                read(session);
        });
}

void SocketServer::reply(const SessionPtr &session, const QJsonObject &message)
{
    const int command = message.value(QStringLiteral("command")).toInt();
    // The type byte holds the low eight bits of the command, while the JSON keeps the whole
    // number.
    const QByteArray frame =
        encodeFrame(uint8_t(command & 0xff), QJsonDocument(message).toJson(QJsonDocument::Compact));
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(m_mutex);
        delay = m_replyDelay;
    }
    if (delay.count() <= 0) {
        enqueue(session, frame);
        return;
    }
    // The handler holds the timer itself, since destroying a timer cancels its wait. Each frame
    // waits on its own: if the delay is lowered from 500 ms to 0, the next frame overtakes one
    // still waiting.
    auto timer = std::make_shared<asio::steady_timer>(m_io, delay);
    timer->async_wait([this, session, frame, timer](std::error_code) { enqueue(session, frame); });
}

void SocketServer::relayToUser(const QString &openID, const QJsonObject &message)
{
    // Sending only starts asynchronous writes, whose handlers run later, so no session is erased
    // during this loop. The test for an empty user keeps an empty open id from matching
    // connections that have not logged in.
    for (const auto &[number, session] : m_sessions) {
        if (!session->user.isEmpty() && session->user == openID)
            reply(session, message);
    }
}

void SocketServer::relayToGroup(const QString &group, const QJsonObject &message, const SessionPtr &except)
{
    for (const auto &[number, session] : m_sessions) {
        // Without an exception the sender gets its own message back if it is in the group.
        if (session != except && !session->group.isEmpty() && session->group == group)
            reply(session, message);
    }
}

void SocketServer::enqueue(const SessionPtr &session, const QByteArray &bytes)
{
    if (session->closed || session->halfClosed)
        return;
    int chunk = 0;
    {
        std::lock_guard lock(m_mutex);
        chunk = m_chunkBytes;
    }
    if (chunk <= 0) {
        session->pending.push_back(bytes);
    } else {
        // The last piece may be shorter: a 10-byte frame in chunks of 4 is queued as 4, 4 and 2
        // bytes.
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            session->pending.push_back(bytes.mid(at, chunk));
    }
    pump(session);
}

void SocketServer::pump(const SessionPtr &session)
{
    // One write runs at a time, because overlapping writes on a socket could mix their bytes.
    // Calls made meanwhile return here, and the completion handler carries on with the queue.
    if (session->writing || session->closed || session->pending.empty())
        return;
    session->writing = true;
    // The write uses these bytes in place. Appending to a deque leaves references to its elements
    // valid, and the piece is removed only once the write has finished.
    const QByteArray &piece = session->pending.front();
    asio::async_write(session->socket, asio::buffer(piece.constData(), std::size_t(piece.size())),
                      [this, session](std::error_code ec, std::size_t) {
                          session->writing = false;
                          if (session->closed)
                              return;
                          if (ec) {
                              close(session);
                              return;
                          }
                          session->pending.pop_front();
                          std::chrono::milliseconds pause;
                          {
                              std::lock_guard lock(m_mutex);
                              pause = m_chunkPause;
                          }
                          if (pause.count() > 0 && !session->pending.empty()) {
                              session->pause.expires_after(pause);
                              session->pause.async_wait([this, session](std::error_code) { pump(session); });
                          } else {
                              pump(session);
                          }
                      });
}

// The caller must hold its own pointer to the session: a reference to the map's entry would dangle
// after the erase below.
void SocketServer::close(const SessionPtr &session)
{
    if (session->closed)
        return;
    // Set first, so that handlers woken by closing the socket and cancelling the timer see it and
    // return.
    session->closed = true;
    std::error_code ec;
    session->socket.close(ec);
    session->pause.cancel();
    m_sessions.erase(session->number);
    {
        std::lock_guard lock(m_mutex);
        --m_open;
        if (!session->group.isEmpty())
            m_joined.removeOne(session->user);
    }
    // Called with the mutex released, because leaving the group locks it again. The session is
    // already out of the map, so it cannot receive the departure notice.
    sessionEnded(session);
}

QString SocketServer::userOf(const SessionPtr &session) const
{
    return session->user;
}

QString SocketServer::groupOf(const SessionPtr &session) const
{
    return session->group;
}

void SocketServer::setUser(const SessionPtr &session, const QString &openID)
{
    session->user = openID;
}

void SocketServer::setGroup(const SessionPtr &session, const QString &group)
{
    // One lock covers both changes, so a reader of the list does not catch a member between two
    // groups. The open id is what gets listed, so setUser() has to come before this.
    std::lock_guard lock(m_mutex);
    if (!session->group.isEmpty())
        m_joined.removeOne(session->user);
    session->group = group;
    if (!group.isEmpty())
        m_joined.append(session->user);
}

void SocketServer::leaveGroup(const SessionPtr &session)
{
    // A copy is needed, since the group is cleared before the others are told.
    const QString group = groupOf(session);
    if (group.isEmpty())
        return;
    setGroup(session, QString());
    relayToGroup(group, presence(10, group, userOf(session)), session);
}

QJsonObject SocketServer::presence(int command, const QString &group, const QString &openID)
{
    return {{QStringLiteral("command"), command},
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("group"), group},
                         {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), openID}}}}}};
}

QList<Received> SocketServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

QList<Received> SocketServer::receivedCommand(int command) const
{
    std::lock_guard lock(m_mutex);
    QList<Received> found;
    for (const Received &record : m_records) {
        if (record.command == command)
            found.append(record);
    }
    return found;
}

void SocketServer::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

int SocketServer::acceptedConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

int SocketServer::openConnections() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

QStringList SocketServer::joinedUsers() const
{
    std::lock_guard lock(m_mutex);
    return m_joined;
}

void SocketServer::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SocketServer::setAnswerHeartbeats(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_answerHeartbeats = answer;
}

void SocketServer::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_replyDelay = delay;
}

void SocketServer::setSplitWrites(int chunkBytes, std::chrono::milliseconds pause)
{
    std::lock_guard lock(m_mutex);
    m_chunkBytes = chunkBytes;
    m_chunkPause = pause;
}

void SocketServer::closeAll(bool reset)
{
    // Closing erases the session from the map, which would invalidate the iterator of a plain
    // loop, so the first entry is taken until none is left.
    while (!m_sessions.empty()) {
        const SessionPtr session = m_sessions.begin()->second;
        if (reset) {
            std::error_code ec;
            // Lingering for zero seconds makes the close send a reset and discard unsent data,
            // instead of ending the stream normally.
            session->socket.set_option(asio::socket_base::linger(true, 0), ec);
        }
        close(session);
    }
}

void SocketServer::dropAll()
{
    onIo([this] { closeAll(false); });
}

void SocketServer::dropUser(const QString &openID)
{
    onIo([this, openID] {
        // Matches are collected first because closing changes the map being walked. An empty open
        // id matches the connections that have not logged in.
        std::vector<SessionPtr> found;
        for (const auto &[number, session] : m_sessions) {
            if (session->user == openID)
                found.push_back(session);
        }
        for (const SessionPtr &session : found)
            close(session);
    });
}

void SocketServer::resetAll()
{
    onIo([this] { closeAll(true); });
}

void SocketServer::halfCloseAll()
{
    onIo([this] {
        for (const auto &[number, session] : m_sessions) {
            std::error_code ec;
            session->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
            // Later frames are then dropped in enqueue(). Writing them would fail and close the
            // connection, which would end the reading as well.
            session->halfClosed = true;
        }
    });
}

// The bytes skip frame encoding and the reply delay, so malformed input can be sent, but they are
// still split into pieces when that is set.
void SocketServer::sendRawToAll(const QByteArray &bytes)
{
    post([this, bytes] {
        for (const auto &[number, session] : m_sessions)
            enqueue(session, bytes);
    });
}

void SocketServer::sendRawToUser(const QString &openID, const QByteArray &bytes)
{
    post([this, openID, bytes] {
        for (const auto &[number, session] : m_sessions) {
            if (session->user == openID)
                enqueue(session, bytes);
        }
    });
}

// Silence does not hold this back, since it is tested only when a frame arrives; the reply delay
// does apply.
void SocketServer::sendToUser(const QString &openID, const QJsonObject &message)
{
    post([this, openID, message] { relayToUser(openID, message); });
}

void SocketServer::sendToGroup(const QString &group, const QJsonObject &message, const QString &except)
{
    post([this, group, message, except] {
        for (const auto &[number, session] : m_sessions) {
            // The exception is an open id, so it leaves out all of that member's connections.
            if (session->group == group && (except.isEmpty() || session->user != except))
                reply(session, message);
        }
    });
}

QString addressForTest(const QString &testName)
{
    // A 32-bit FNV-1a hash of the name and process id, so the same test gets the same address
    // throughout one process.
    uint32_t hash = 2166136261u;
    const QByteArray key = testName.toUtf8() + '/' + QByteArray::number(QCoreApplication::applicationPid());
    for (const char byte : key) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits.
        hash ^= uint8_t(byte);
        hash *= 16777619u;
    }
    return QStringLiteral("127.%1.%2.%3")
        .arg(20 + hash % 200)
        .arg((hash >> 8) & 0xff)
        .arg(1 + (hash >> 16) % 254);
}

} // namespace school
