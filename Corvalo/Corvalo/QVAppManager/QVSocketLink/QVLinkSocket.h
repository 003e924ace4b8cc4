// The TCP client of one classroom link: one Asio io_context on its own named thread, which is the
// link's serial queue. Every event of a connection reaches the delegate on that thread, and every
// connection that was started ends in exactly one disconnect event, asked for or not.
#pragma once

#include <QByteArray>
#include <QString>

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class QVLinkSocket
{
public:
    using ms = std::chrono::milliseconds;

    // Link thread. `connection` numbers the connections from 1.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void socketDidConnect(quint64 connection) = 0;
        virtual void socketDidReadData(quint64 connection, const QByteArray &data) = 0;
        // The peer sent its last byte. The connection stays open: a peer may stop sending and
        // still read. A peer that closed altogether answers the next write with a reset, which
        // ends the connection at once.
        virtual void socketDidCloseReadStream(quint64 connection) {}
        // `error` is empty when the link closed the connection itself.
        virtual void socketDidDisconnect(quint64 connection, const QString &error) = 0;
    };

    struct Timeouts
    {
        ms connect;
        // Each read waits at most this long; a peer that only shut down its sending side keeps
        // the connection open until it runs out.
        ms read;
    };

    QVLinkSocket(const char *queueName, Delegate &delegate);
    // Closes without reporting and stops the thread; call it from any thread but the link's.
    ~QVLinkSocket();
    // What the destructor does, the object staying: a link stops its socket before letting go of
    // it, as the socket's thread may call back into the link until then. Only the first call acts.
    void shutdown();
    QVLinkSocket(const QVLinkSocket &) = delete;
    QVLinkSocket &operator=(const QVLinkSocket &) = delete;

    // Any thread.
    // Closes the current connection (reporting it), then connects; an error when the call
    // cannot even start. Failures later arrive as a disconnect.
    std::optional<QString> connectToHost(const QString &host, quint16 port, Timeouts timeouts);
    // Writes keep the order of the calls; a write that cannot finish in time closes the connection.
    void writeData(const QByteArray &bytes, ms timeout);
    // Closes once the writes queued before it have gone out.
    void disconnectAfterWriting();
    // Closes that connection at once, reporting `error` (a fault the link found in its stream).
    void disconnectWithError(quint64 connection, const QString &error);
    // The open connection's number, or 0.
    quint64 connectedConnection() const { return m_connected.load(); }

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    // Link thread.
    void start(const ConnectionPtr &connection, const QString &host, quint16 port);
    void read(const ConnectionPtr &connection);
    void pump(const ConnectionPtr &connection);
    void close(const ConnectionPtr &connection, const QString &error);

    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    Delegate *m_delegate;    // link thread; cleared when the socket goes away
    ConnectionPtr m_current; // link thread
    std::atomic<quint64> m_nextConnection{0};
    std::atomic<quint64> m_connected{0};
    std::thread m_thread;
};
