/*
 * Runs a TCP client on a single io_context thread. The public calls post their work there, so the
 * connection's state needs no lock and calls take effect in the order they were made. A connection
 * goes from start() through resolving and connecting to a loop of read() and a chain of pump()
 * calls, and whatever ends it goes through close(). Operations still pending then complete later,
 * which is why their handlers check the closed flag before touching anything.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkSocket.h"

#include <deque>
#include <future>

#include <pthread.h>

// State of one connection. The pending handlers hold a ConnectionPtr, so the socket, timers and
// buffers they use stay alive after m_current has moved on to another connection.
struct QVLinkSocket::Connection
{
    Connection(asio::io_context &io, quint64 number, Timeouts timeouts)
        : number(number), timeouts(timeouts), socket(io), resolver(io), connectTimer(io), readTimer(io),
          writeTimer(io)
    {}

    struct Write
    {
        QByteArray bytes;
        ms timeout;
    };

    const quint64 number;
    const Timeouts timeouts;
    asio::ip::tcp::socket socket;
    asio::ip::tcp::resolver resolver;
    asio::steady_timer connectTimer;
    asio::steady_timer readTimer;
    asio::steady_timer writeTimer;
    std::deque<Write> writes;
    bool connected = false;
    bool writing = false;
    bool closeAfterWriting = false;
    bool closed = false;
    // Handed to the delegate as it stands; one the delegate still holds is never written again.
    QByteArray buffer;
};

namespace {
constexpr qsizetype kReadSize = 64 * 1024;
} // namespace

QVLinkSocket::QVLinkSocket(const char *queueName, Delegate &delegate)
    : m_work(asio::make_work_guard(m_io)), m_delegate(&delegate)
{
    const std::string name(queueName);
    // m_work keeps run() from returning while nothing is pending. The name is captured as a string
    // because the caller's pointer may be gone before the thread starts.
    m_thread = std::thread([this, name] {
        // The system takes at most 15 characters and refuses a longer name.
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        m_io.run();
    });
}

QVLinkSocket::~QVLinkSocket()
{
    shutdown();
}

void QVLinkSocket::shutdown()
{
    if (!m_thread.joinable())
        return;
    std::promise<void> closed;
    // Clearing the delegate first makes the close silent. The wait below is needed because stop()
    // could otherwise discard this handler before it ran, and because the handler refers to the
    // local promise. On the link's own thread the wait would never end, as the handler could not
    // run.
    asio::post(m_io, [this, &closed] {
        m_delegate = nullptr;
        if (m_current)
            close(m_current, QString());
        m_current.reset();
        closed.set_value();
    });
    closed.get_future().wait();
    m_work.reset();
    m_io.stop();
    m_thread.join();
}

std::optional<QString> QVLinkSocket::connectToHost(const QString &host, quint16 port, Timeouts timeouts)
{
    if (host.trimmed().isEmpty())
        return QStringLiteral("no host to connect to");
    if (port == 0)
        return QStringLiteral("no port to connect to");
    asio::post(m_io, [this, host, port, timeouts] {
        // The old connection is closed first, so the delegate hears of its end before any event of
        // the new one.
        if (m_current)
            close(m_current, QString());
        m_current = std::make_shared<Connection>(m_io, ++m_nextConnection, timeouts);
        start(m_current, host, port);
    });
    return std::nullopt;
}

void QVLinkSocket::start(const ConnectionPtr &connection, const QString &host, quint16 port)
{
    // One deadline covers both the name lookup and the connection attempts to the resolved
    // addresses.
    connection->connectTimer.expires_after(connection->timeouts.connect);
    connection->connectTimer.async_wait([this, connection](std::error_code ec) {
        if (!ec)
            close(connection, QStringLiteral("Attempt to connect to host timed out"));
    });
    connection->resolver.async_resolve(
        host.toStdString(), std::to_string(port),
        [this, connection](std::error_code ec, asio::ip::tcp::resolver::results_type endpoints) {
            // Cancelling does not recall a handler that is already queued with success, so the
            // flag decides and not the error code.
            if (connection->closed)
                return;
            if (ec) {
                close(connection, QString::fromStdString(ec.message()));
                return;
            }
            asio::async_connect(connection->socket, endpoints,
                                [this, connection](std::error_code ec, const asio::ip::tcp::endpoint &) {
                                    if (connection->closed)
                                        return;
                                    if (ec) {
                                        close(connection, QString::fromStdString(ec.message()));
                                        return;
                                    }
                                    connection->connectTimer.cancel();
                                    connection->connected = true;
                                    std::error_code ignored;
                                    connection->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
                                    // Set before the delegate is told, so that
                                    // connectedConnection() already gives this number inside
                                    // socketDidConnect().
                                    m_connected = connection->number;
                                    if (m_delegate)
                                        m_delegate->socketDidConnect(connection->number);
                                    if (connection->closed)
                                        return;
                                    read(connection);
                                    // Sends what writeData() queued while the connection was still
                                    // being made; until now pump() returned without writing.
                                    pump(connection);
                                });
        });
}

void QVLinkSocket::read(const ConnectionPtr &connection)
{
    // The timer is armed once per read and never extended.
    connection->readTimer.expires_after(connection->timeouts.read);
    connection->readTimer.async_wait([this, connection](std::error_code ec) {
        if (!ec)
            close(connection, QStringLiteral("Read operation timed out"));
    });
    // A delegate may keep the bytes it was given by holding a shared copy. The buffer is then not
    // detached, and a new one is allocated so that the next read cannot overwrite the kept bytes.
    if (connection->buffer.isDetached())
        connection->buffer.resize(kReadSize);
    else
        connection->buffer = QByteArray(kReadSize, Qt::Uninitialized);
    connection->socket.async_read_some(
        asio::buffer(connection->buffer.data(), std::size_t(kReadSize)),
        [this, connection](std::error_code ec, std::size_t count) {
            if (connection->closed)
                return;
            // The read timer is left running and no further read is started, so the connection
            // ends at the latest when that timer runs out. Writes can still go out meanwhile.
            if (ec == asio::error::eof) {
                // Stay open until the read times out, unless the peer turns out to be gone.
                connection->socket.async_wait(
                    asio::socket_base::wait_error, [this, connection](std::error_code ec) {
                        if (!ec)
                            close(connection, QStringLiteral("Connection reset by peer"));
                    });
                if (m_delegate)
                    m_delegate->socketDidCloseReadStream(connection->number);
                return;
            }
            if (ec) {
                close(connection, QString::fromStdString(ec.message()));
                return;
            }
            connection->readTimer.cancel();
            connection->buffer.truncate(qsizetype(count));
            if (m_delegate)
                m_delegate->socketDidReadData(connection->number, connection->buffer);
            if (!connection->closed)
                read(connection);
        });
}

void QVLinkSocket::writeData(const QByteArray &bytes, ms timeout)
{
    asio::post(m_io, [this, bytes, timeout] {
        // Before the connection is made, writes are queued; once it is closed or closing after its
        // writes, they are dropped silently.
        if (!m_current || m_current->closed || m_current->closeAfterWriting)
            return;
        m_current->writes.push_back({bytes, timeout});
        pump(m_current);
    });
}

void QVLinkSocket::pump(const ConnectionPtr &connection)
{
    // One write is in flight at a time: overlapping async_write calls could mix the bytes of two
    // frames.
    if (connection->closed || !connection->connected || connection->writing)
        return;
    if (connection->writes.empty()) {
        if (connection->closeAfterWriting)
            close(connection, QString());
        return;
    }
    connection->writing = true;
    // The entry stays at the front until its write completes, as the operation reads from its
    // bytes; adding to the back of a deque leaves this reference valid. The timer starts only now,
    // so with two queued writes of 10 seconds each the second may finish almost 20 seconds after
    // it was queued.
    const Connection::Write &write = connection->writes.front();
    connection->writeTimer.expires_after(write.timeout);
    connection->writeTimer.async_wait([this, connection](std::error_code ec) {
        if (!ec)
            close(connection, QStringLiteral("Write operation timed out"));
    });
    asio::async_write(connection->socket,
                      asio::buffer(write.bytes.constData(), std::size_t(write.bytes.size())),
                      [this, connection](std::error_code ec, std::size_t) {
                          // close() has emptied the queue by then, and pop_front() on an empty
                          // deque is undefined.
                          if (connection->closed)
                              return;
                          connection->writeTimer.cancel();
                          connection->writing = false;
                          if (ec) {
                              close(connection, QString::fromStdString(ec.message()));
                              return;
                          }
                          connection->writes.pop_front();
                          pump(connection);
                      });
}

void QVLinkSocket::disconnectAfterWriting()
{
    asio::post(m_io, [this] {
        if (!m_current || m_current->closed)
            return;
        // Without a connection the queued writes cannot go out, so they are discarded and the
        // attempt ends at once.
        if (!m_current->connected) {
            close(m_current, QString());
            return;
        }
        m_current->closeAfterWriting = true;
        pump(m_current);
    });
}

void QVLinkSocket::disconnectWithError(quint64 connection, const QString &error)
{
    asio::post(m_io, [this, connection, error] {
        // The number is compared because a newer connection may have taken over before this runs:
        // an error found in connection 3 must not close connection 4.
        if (m_current && m_current->number == connection)
            close(m_current, error);
    });
}

void QVLinkSocket::close(const ConnectionPtr &connection, const QString &error)
{
    if (connection->closed)
        return;
    // Set before anything else, so that the cancelled handlers and repeated calls return early and
    // the delegate gets a single disconnect event.
    connection->closed = true;
    std::error_code ignored;
    connection->connectTimer.cancel();
    connection->readTimer.cancel();
    connection->writeTimer.cancel();
    connection->resolver.cancel();
    connection->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    connection->socket.close(ignored);
    connection->writes.clear();
    // A failed exchange writes into its first argument, hence the local copy. The number is
    // cleared before the delegate is called, so the callback no longer sees the dead connection as
    // open.
    quint64 number = connection->number;
    m_connected.compare_exchange_strong(number, 0);
    if (m_delegate)
        m_delegate->socketDidDisconnect(connection->number, error);
}
