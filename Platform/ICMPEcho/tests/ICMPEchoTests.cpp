/*
 * Checks the packet functions on hand-built bytes and the helper on live loopback sockets.
 * Recorder stands in as the delegate: it stamps each sent sequence and turns the matching reply
 * into a delay, and the tests poll its fields while qWaitFor runs the event loop. A helper has to
 * report its start before sendPing is called, so each pinging test waits for that first. Tests
 * that change sysctls or routes skip outside a private network namespace, while the loopback
 * fallback tests run anywhere.
 */
#include "Platform/ICMPEcho/ICMPEchoHelper.h"
#include "Platform/ICMPEcho/ICMPPacket.h"
#include "PrivateNetwork.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

using namespace ICMPPacket;

TEST(ICMPPacket, RequestsCarryTheirFieldsAndAValidChecksum)
{
    const QByteArray v4 = echoRequest(Family::IPv4, 0x1234, 7);
    // 8 header bytes plus the default payload of 56.
    ASSERT_EQ(v4.size(), 64);
    EXPECT_EQ(quint8(v4[0]), 8);
    EXPECT_EQ(checksum(v4), 0) << "a packet with its checksum sums to zero";
    EXPECT_EQ(quint8(v4[4]), 0x12);
    EXPECT_EQ(quint8(v4[7]), 7);
    EXPECT_EQ(quint8(echoRequest(Family::IPv6, 1, 1)[0]), 128);
    // RFC 1071's example words.
    EXPECT_EQ(checksum(QByteArray::fromHex("0001f203f4f5f6f7")), quint16(~0xddf2));
}

TEST(ICMPPacket, OnlyEchoRepliesAreRead)
{
    QByteArray reply = echoRequest(Family::IPv4, 0xbeef, 3);
    // Turns the request into a reply: type 0 instead of 8, then a new checksum. The two checksum
    // bytes must be zero while summing, or the old value would be counted in.
    reply[0] = 0;
    reply[2] = reply[3] = 0;
    const quint16 sum = checksum(reply);
    reply[2] = char(sum >> 8);
    reply[3] = char(sum & 0xff);
    const auto parsed = parseEchoReply(Family::IPv4, reply, false);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->identifier, 0xbeef);
    EXPECT_EQ(parsed->sequence, 3);

    // The parser looks only at the first byte of the IP header: 0x45 is version 4 with five words,
    // so the ICMP part starts at byte 20. The rest may stay zero.
    QByteArray withHeader(20, '\0');
    withHeader[0] = char(0x45);
    EXPECT_TRUE(parseEchoReply(Family::IPv4, withHeader + reply, true));

    const QByteArray request = echoRequest(Family::IPv4, 0xbeef, 3);
    QByteArray damaged = reply;
    // Byte 10 lies in the payload, so type and code still look right and only the checksum can
    // reveal the flipped bit.
    damaged[10] = char(damaged[10] ^ 1);
    QByteArray v6 = echoRequest(Family::IPv6, 1, 2);
    // The type changes but no checksum is ever written; the packet is still accepted below because
    // the parser does not verify IPv6 sums.
    v6[0] = char(129);
    // Each entry fails at a different test in the parser: the type, the checksum, the eight-byte
    // minimum (7 given), and a header length of 1 * 4 = 4 bytes, below 20.
    for (const auto &[name, bytes, header] : std::vector<std::tuple<const char *, QByteArray, bool>>{
             {"our own request on loopback", request, false},
             {"damaged", damaged, false},
             {"short", reply.left(7), false},
             {"bad IP header length", QByteArray(1, char(0x41)) + reply, true},
         }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(parseEchoReply(Family::IPv4, bytes, header));
    }
    EXPECT_TRUE(parseEchoReply(Family::IPv6, v6, false));
}

namespace {

// Records the helper's reports with their times.
class Recorder : public EchoHelperDelegate
{
public:
    void echoHelperDidStart(const QHostAddress &address) override { started = address; }
    void echoHelperDidFail(const QString &error) override { failure = error; }
    void echoHelperDidSendPacket(quint16 sequence) override { sentAt[sequence] = clock.elapsed(); }
    void echoHelperDidFailToSendPacket(quint16, const QString &error) override { failure = error; }
    void echoHelperDidReceiveReply(quint16 sequence) override
    {
        // A reply to a sequence that was never sent is ignored; without the check, operator[]
        // would insert a send time of 0 and invent a delay. A repeated reply replaces its delay
        // and does not raise the count the tests wait for.
        if (sentAt.count(sequence))
            delays[sequence] = clock.elapsed() - sentAt[sequence];
    }
    void echoHelperDidReceiveUnexpectedPacket() override { ++unexpected; }

    QElapsedTimer clock;
    std::optional<QHostAddress> started;
    std::optional<QString> failure;
    std::map<quint16, qint64> sentAt, delays;
    int unexpected = 0;
    Recorder() { clock.start(); }
};

// Waits for either outcome of the start, so a failure returns at once instead of using up the five
// seconds. Then it sends three requests back to back and succeeds when three different sequences
// have been answered.
bool pingThreeTimes(ICMPEchoHelper &helper, Recorder &recorder)
{
    helper.start();
    if (!QTest::qWaitFor([&] { return recorder.started || recorder.failure; }, 5000) || !recorder.started)
        return false;
    for (int i = 0; i < 3; ++i)
        helper.sendPing();
    return QTest::qWaitFor([&] { return recorder.delays.size() == 3; }, 5000);
}

} // namespace

TEST(ICMPEchoHelper, DatagramAndRawSocketsPingBothLoopbacks)
{
    REQUIRE_PRIVATE_NETWORK();
    // Admits every group to datagram ICMP sockets; a new network namespace starts with a range
    // that admits none.
    ASSERT_TRUE(privatenet::writeSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647"));
    for (const auto &[host, datagram, mode] : std::vector<std::tuple<QString, bool, ICMPEchoHelper::Mode>>{
             {u"127.0.0.1"_qs, true, ICMPEchoHelper::Mode::Datagram},
             {u"::1"_qs, true, ICMPEchoHelper::Mode::Datagram},
             {u"127.0.0.1"_qs, false, ICMPEchoHelper::Mode::Raw},
             {u"::1"_qs, false, ICMPEchoHelper::Mode::Raw},
         }) {
        SCOPED_TRACE(host.toStdString() + (datagram ? " datagram" : " raw"));
        Recorder recorder;
        ICMPEchoHelper::Options options;
        // Raw sockets stay allowed in all four cases, so the mode check also shows that a datagram
        // socket is preferred when both kinds may be used.
        options.allowDatagram = datagram;
        ICMPEchoHelper helper(host, &recorder, options);
        ASSERT_TRUE(pingThreeTimes(helper, recorder)) << recorder.failure.value_or(QString()).toStdString();
        EXPECT_EQ(helper.mode(), mode);
        for (const auto &[sequence, delay] : recorder.delays)
            EXPECT_LT(delay, 500);
    }
}

TEST(ICMPEchoHelper, FallsBackToATimedConnectWithoutICMPSockets)
{
    QTcpServer server;
    // No port is given, so the system picks a free one and the test cannot collide with another
    // listener.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Recorder recorder;
    ICMPEchoHelper::Options options;
    options.allowDatagram = options.allowRaw = false;
    options.fallbackPort = server.serverPort();
    ICMPEchoHelper helper(u"127.0.0.1"_qs, &recorder, options);
    ASSERT_TRUE(pingThreeTimes(helper, recorder));
    EXPECT_EQ(helper.mode(), ICMPEchoHelper::Mode::TcpConnect);

    // A refused connection is an answer too.
    const quint16 closedPort = server.serverPort();
    // The port has to be read before this call, because a closed server reports port 0, which the
    // options take as no fallback at all.
    server.close();
    Recorder refused;
    options.fallbackPort = closedPort;
    ICMPEchoHelper refusedHelper(u"127.0.0.1"_qs, &refused, options);
    EXPECT_TRUE(pingThreeTimes(refusedHelper, refused));
}

// With no route to the host nothing goes out, in every mode: the request counts as not sent (the
// pinger then ends and the host is never chosen) instead of waiting out its time-out as a lost echo.
TEST(ICMPEchoHelper, ARequestWithNoRouteIsNotSentInEveryMode)
{
    REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(privatenet::writeSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647"));
    const std::vector<std::pair<QString, QStringList>> unroutable{
        {u"127.98.0.1"_qs, {u"throw"_qs, u"127.98.0.0/16"_qs}},       // ENETUNREACH
        {u"127.99.0.1"_qs, {u"unreachable"_qs, u"127.99.0.0/16"_qs}}, // EHOSTUNREACH
    };
    for (const auto &[host, route] : unroutable) {
        ASSERT_EQ(QProcess::execute(u"ip"_qs, QStringList{u"route"_qs, u"add"_qs} + route +
                                                  QStringList{u"table"_qs, u"local"_qs}),
                  0);
    }
    for (const auto mode :
         {ICMPEchoHelper::Mode::Datagram, ICMPEchoHelper::Mode::Raw, ICMPEchoHelper::Mode::TcpConnect}) {
        for (const auto &[host, route] : unroutable) {
            SCOPED_TRACE(host.toStdString() + " in mode " + std::to_string(int(mode)));
            Recorder recorder;
            ICMPEchoHelper::Options options;
            // Datagram mode leaves both kinds allowed, raw mode only the raw one, and TCP mode
            // neither. The fallback port is set each time, so the mode check also proves that an
            // ICMP socket wins over it.
            options.allowDatagram = mode == ICMPEchoHelper::Mode::Datagram;
            options.allowRaw = mode != ICMPEchoHelper::Mode::TcpConnect;
            options.fallbackPort = 8899;
            ICMPEchoHelper helper(host, &recorder, options);
            helper.start();
            // The missing route must not show up yet: starting succeeds, and only the send
            // discovers it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.started.has_value(); }, 2000));
            ASSERT_EQ(helper.mode(), mode);
            helper.sendPing();
            // No event loop runs between sendPing and this check, so the failure has to arrive
            // synchronously. For the TCP probe this means that connect's immediate error is
            // reported, not one delivered later by a notifier.
            EXPECT_TRUE(recorder.failure.has_value()) << "reported before the send returns";
            EXPECT_TRUE(recorder.sentAt.empty());
            EXPECT_TRUE(recorder.delays.empty());
        }
    }
}

TEST(ICMPEchoHelper, NoSocketAndNoFallbackFails)
{
    Recorder recorder;
    ICMPEchoHelper::Options options;
    options.allowDatagram = options.allowRaw = false;
    // The fallback port keeps its default of 0, which leaves the helper nothing to open.
    ICMPEchoHelper helper(u"127.0.0.1"_qs, &recorder, options);
    helper.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.failure.has_value(); }, 2000));
    EXPECT_FALSE(recorder.started);
}

TEST(ICMPEchoHelper, UnresolvableNameFails)
{
    REQUIRE_PRIVATE_NETWORK();
    Recorder recorder;
    ICMPEchoHelper::Options options;
    // The namespace has only loopback, so no outside name server can answer. Whether the lookup
    // errors or this limit expires first, the failure arrives well within the 4000 ms waited
    // below.
    options.resolveTimeout = std::chrono::milliseconds(1500);
    ICMPEchoHelper helper(u"no-such-host.invalid"_qs, &recorder, options);
    helper.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.failure.has_value(); }, 4000));
    EXPECT_FALSE(recorder.started);
}

// A responder of our own: the kernel's echo answers are off, a raw socket answers each request
// after a programmed delay and drops the first one.
TEST(ICMPEchoHelper, MeasuresAProgrammedResponder)
{
    REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(privatenet::writeSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1"));
    ASSERT_TRUE(privatenet::writeSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647"));
    const int responder = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    ASSERT_GE(responder, 0);
    int seen = 0;
    QSocketNotifier notifier(responder, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const ssize_t got =
            ::recvfrom(responder, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &length);
        // A raw IPv4 socket delivers the IP header too: 20 bytes of it plus 8 of ICMP make 28, and
        // byte 20 is the ICMP type.
        if (got < 28 || quint8(buffer[20]) != 8)
            return; // not a request (our own replies come back here too)
        if (seen++ == 0)
            return; // the first request goes unanswered
        // Copies the ICMP part, keeping the identifier, sequence and payload that the helper
        // matches on; only the type and checksum change.
        QByteArray reply(buffer + 20, int(got - 20));
        reply[0] = 0;
        reply[2] = reply[3] = 0;
        const quint16 sum = checksum(reply);
        reply[2] = char(sum >> 8);
        reply[3] = char(sum & 0xff);
        // Captures by value, because the buffer and the sender's address are gone when the timer
        // fires 120 ms later.
        QTimer::singleShot(120, [responder, reply, from] {
            ::sendto(responder, reply.constData(), size_t(reply.size()), 0,
                     reinterpret_cast<const sockaddr *>(&from), sizeof(from));
        });
    });
    Recorder recorder;
    ICMPEchoHelper helper(u"127.0.0.1"_qs, &recorder, {});
    helper.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.started.has_value(); }, 3000));
    for (int i = 0; i < 3; ++i)
        helper.sendPing();
    // Sequences 0, 1 and 2 went out and 0 was dropped, so two replies are all that can come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delays.size() == 2; }, 3000));
    // A later request answered: anything the dropped one could still bring has come by then.
    helper.sendPing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delays.size() == 3; }, 3000));
    // The fourth ping carries sequence 3: numbering starts at 0 and the unanswered request used up
    // its number.
    EXPECT_EQ(recorder.delays.count(3), 1u);
    EXPECT_EQ(recorder.delays.count(0), 0u) << "the dropped request has no reply";
    for (const auto &[sequence, delay] : recorder.delays) {
        // A few milliseconds below the programmed 120 allow for times cut to whole milliseconds;
        // the upper bound leaves room for a busy machine.
        EXPECT_GE(delay, 115);
        EXPECT_LT(delay, 400);
    }
    ::close(responder);
    // The namespace is shared by the whole process, so the kernel must answer echoes again for
    // other tests that ping loopback.
    privatenet::writeSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "0");
}
