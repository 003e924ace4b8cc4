/*
 * Sends echo requests to one host and reports the replies to the delegate. start() turns the host
 * name into an address, and resolved() picks the first transport that can be used: a datagram ICMP
 * socket, a raw one, or TCP connects in place of echoes. Each sendPing() sends one request, and
 * socket notifiers bring the answers to readDatagrams() or finishTcpProbe(). stop() clears
 * m_running, which the queued calls check before they go on.
 */
#include "Platform/ICMPEcho/ICMPEchoHelper.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The socket address of `address`, for sendto.
socklen_t toSockAddr(const QHostAddress &address, sockaddr_storage *storage)
{
    // Leaves the port at 0, which ICMP does not use; sendTcpProbe() fills it in.
    std::memset(storage, 0, sizeof(*storage));
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(storage);
        in6->sin6_family = AF_INET6;
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, 16);
        in6->sin6_scope_id = address.scopeId().toUInt();
        return sizeof(sockaddr_in6);
    }
    auto *in4 = reinterpret_cast<sockaddr_in *>(storage);
    in4->sin_family = AF_INET;
    in4->sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof(sockaddr_in);
}

} // namespace

ICMPEchoHelper::ICMPEchoHelper(const QString &hostName, EchoHelperDelegate *delegate, const Options &options,
                               QObject *parent)
    : QObject(parent), m_hostName(hostName), m_delegate(delegate), m_options(options)
{}

ICMPEchoHelper::~ICMPEchoHelper()
{
    // The notifiers are child objects, but the descriptors are plain numbers that only stop()
    // closes.
    stop();
}

EchoHelperFactory ICMPEchoHelper::factory(const Options &options)
{
    // The options are captured by value, so the factory may outlive the object they came from.
    return [options](const QString &hostName, EchoHelperDelegate *delegate) -> std::unique_ptr<EchoHelper> {
        return std::make_unique<ICMPEchoHelper>(hostName, delegate, options);
    };
}

void ICMPEchoHelper::start()
{
    if (m_running)
        return;
    m_running = true;
    const QHostAddress literal(m_hostName);
    if (!literal.isNull()) {
        // Reports never come from inside start().
        QMetaObject::invokeMethod(
            this, [this, literal] { resolved(literal); }, Qt::QueuedConnection);
        return;
    }
    // The lookup runs on Qt's resolver threads; the timer bounds it.
    m_resolveTimer = new QTimer(this);
    m_resolveTimer->setSingleShot(true);
    connect(m_resolveTimer, &QTimer::timeout, this, [this] {
        // Without the abort, a late result could still call the handler below.
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
        fail(QStringLiteral("Resolving %1 timed out").arg(m_hostName));
    });
    m_resolveTimer->start(m_options.resolveTimeout);
    m_lookupId = QHostInfo::lookupHost(m_hostName, this, [this](const QHostInfo &info) {
        // -1 means that no lookup is pending, so stop() has nothing to abort.
        m_lookupId = -1;
        m_resolveTimer->stop();
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            fail(info.errorString());
        else
            resolved(info.addresses().constFirst());
    });
}

void ICMPEchoHelper::resolved(const QHostAddress &address)
{
    // stop() may have been called while this call was queued.
    if (!m_running)
        return;
    m_address = address;
    m_family = address.protocol() == QAbstractSocket::IPv6Protocol ? ICMPPacket::Family::IPv6
                                                                   : ICMPPacket::Family::IPv4;
    // A failed open leaves no descriptor or notifier behind, so the next transport can be tried.
    // The TCP mode opens nothing here: each probe makes its own socket.
    if (m_options.allowDatagram && openICMPSocket(SOCK_DGRAM))
        m_mode = Mode::Datagram;
    else if (m_options.allowRaw && openICMPSocket(SOCK_RAW))
        m_mode = Mode::Raw;
    else if (m_options.fallbackPort != 0)
        m_mode = Mode::TcpConnect;
    else {
        fail(QStringLiteral("No ICMP socket can be opened for %1").arg(m_hostName));
        return;
    }
    m_delegate->echoHelperDidStart(m_address);
}

bool ICMPEchoHelper::openICMPSocket(int type)
{
    const bool v6 = m_family == ICMPPacket::Family::IPv6;
    // Non-blocking, because readDatagrams() reads until nothing is left; on a blocking socket its
    // last read would hang the thread.
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            v6 ? IPPROTO_ICMPV6 : IPPROTO_ICMP);
    if (fd < 0)
        return false;
    m_fd = fd;
    // The kernel sets the identifier of a datagram socket and delivers it only its own replies; a
    // raw socket sees every reply, so ours carry an identifier of their own.
    if (type == SOCK_RAW)
        m_identifier = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ICMPEchoHelper::readDatagrams);
    return true;
}

void ICMPEchoHelper::sendPing()
{
    if (!m_running || m_mode == Mode::None)
        return;
    // The number is used up even when the send fails, so the failure report names this request and
    // the next one gets another number.
    const quint16 sequence = m_nextSequence++;
    if (m_mode == Mode::TcpConnect) {
        sendTcpProbe(sequence);
        return;
    }
    const QByteArray packet = ICMPPacket::echoRequest(m_family, m_identifier, sequence);
    sockaddr_storage target{};
    const socklen_t length = toSockAddr(m_address, &target);
    const ssize_t sent = ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&target), length);
    if (sent == ssize_t(packet.size()))
        m_delegate->echoHelperDidSendPacket(sequence);
    else
        m_delegate->echoHelperDidFailToSendPacket(sequence,
                                                  sent < 0 ? errnoText(errno) : QStringLiteral("Short send"));
}

// Starts a TCP connect whose outcome stands for the echo reply. The connect may be over at once,
// or go on and end in finishTcpProbe().
void ICMPEchoHelper::sendTcpProbe(quint16 sequence)
{
    sockaddr_storage target{};
    const socklen_t length = toSockAddr(m_address, &target);
    const quint16 port = htons(m_options.fallbackPort);
    if (target.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6 *>(&target)->sin6_port = port;
    else
        reinterpret_cast<sockaddr_in *>(&target)->sin_port = port;
    const int fd = ::socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_delegate->echoHelperDidFailToSendPacket(sequence, errnoText(errno));
        return;
    }
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&target), length);
    // Saved at once, since close() may change errno.
    const int error = connected == 0 ? 0 : errno;
    if (error != EINPROGRESS) {
        ::close(fd);
        // With no route (ENETUNREACH, EHOSTUNREACH) nothing went out, as with a refused sendto.
        if (error != 0 && error != ECONNREFUSED) {
            m_delegate->echoHelperDidFailToSendPacket(sequence, errnoText(error));
            return;
        }
        m_delegate->echoHelperDidSendPacket(sequence);
        // Queued, so that the reply comes after sendPing() has returned, as it does on the other
        // paths.
        QMetaObject::invokeMethod(
            this,
            [this, sequence] {
                if (m_running)
                    m_delegate->echoHelperDidReceiveReply(sequence);
            },
            Qt::QueuedConnection);
        return;
    }
    // A connecting socket becomes writable when the attempt has succeeded or failed. The notifier
    // also holds the only record of the descriptor, which finishTcpProbe() and stop() read back
    // from it.
    auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
    m_tcpProbes[sequence] = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this, sequence] { finishTcpProbe(sequence); });
    m_delegate->echoHelperDidSendPacket(sequence);
}

// Turns the end of a connect into a report. A refusal counts as a reply because the host answered;
// any other error, such as EHOSTUNREACH, goes through fail() and so ends the whole helper, not
// just this probe.
void ICMPEchoHelper::finishTcpProbe(quint16 sequence)
{
    const auto found = m_tcpProbes.find(sequence);
    if (found == m_tcpProbes.end())
        return;
    QSocketNotifier *notifier = found->second;
    // Taken out before any report: fail() calls stop(), which would otherwise delete this notifier
    // and close its descriptor a second time.
    m_tcpProbes.erase(found);
    const int fd = int(notifier->socket());
    int error = 0;
    socklen_t length = sizeof(error);
    // SO_ERROR holds the result of the finished connect; being writable does not tell success from
    // failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    notifier->setEnabled(false);
    // This runs inside the notifier's own signal, so it must not be deleted on the spot.
    notifier->deleteLater();
    ::close(fd);
    // An accepted or a refused connection took one round trip; an unreachable host measured nothing.
    if (error == 0 || error == ECONNREFUSED)
        m_delegate->echoHelperDidReceiveReply(sequence);
    else
        fail(QStringLiteral("Connecting to %1: %2").arg(m_hostName, errnoText(error)));
}

void ICMPEchoHelper::readDatagrams()
{
    // Ample for an echo reply: 56 bytes of payload and 8 of ICMP header make 64, or 84 with a
    // plain 20-byte IPv4 header in front.
    char buffer[2048];
    // Checked on each pass, since the delegate may call stop() from a report, which closes the
    // socket.
    while (m_running && m_fd >= 0) {
        sockaddr_storage from{};
        socklen_t length = sizeof(from);
        const ssize_t got =
            ::recvfrom(m_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &length);
        // Normally the queue is empty now; other receive errors end the pass in the same way,
        // without a report.
        if (got < 0)
            return;
        QHostAddress source(reinterpret_cast<const sockaddr *>(&from));
        const QByteArray datagram(buffer, int(got));
        // Raw IPv4 sockets deliver the IP header; raw sockets see every process's ICMP traffic.
        const bool withIPHeader = m_mode == Mode::Raw && m_family == ICMPPacket::Family::IPv4;
        const auto reply = ICMPPacket::parseEchoReply(m_family, datagram, withIPHeader);
        // The tolerant comparison also matches an IPv4 address with its IPv6-mapped form. The
        // identifier counts only in raw mode, as in datagram mode the kernel has put its own in
        // place of m_identifier.
        const bool ours = reply && source.isEqual(m_address, QHostAddress::TolerantConversion) &&
                          (m_mode == Mode::Datagram || reply->identifier == m_identifier);
        if (ours)
            m_delegate->echoHelperDidReceiveReply(reply->sequence);
        else
            m_delegate->echoHelperDidReceiveUnexpectedPacket();
    }
}

void ICMPEchoHelper::fail(const QString &error)
{
    if (!m_running)
        return;
    // Stopped before the report, so the delegate finds the helper idle, and a second failure ends
    // at the check above.
    stop();
    m_delegate->echoHelperDidFail(error);
}

// May be called repeatedly and in any state: each step resets what it has released, so fail() and
// the destructor can both rely on it.
void ICMPEchoHelper::stop()
{
    m_running = false;
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_resolveTimer)
        m_resolveTimer->stop();
    // Deleted before the socket closes, or the event loop could watch a descriptor that is closed
    // or already reused.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Each notifier goes before its socket closes.
    for (const auto &[sequence, notifier] : m_tcpProbes) {
        const int fd = int(notifier->socket());
        delete notifier;
        ::close(fd);
    }
    m_tcpProbes.clear();
}
