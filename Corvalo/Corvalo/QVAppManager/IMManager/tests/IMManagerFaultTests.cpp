// The messaging link against a misbehaving server.
#include "IMTestSupport.h"
#include "SchoolFrames.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace linktest;
using namespace imtest;
using namespace Qt::StringLiterals;

namespace {
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

// Ten odd frames on one connection: each must be dropped or mapped as far as it can be, and none
// may end the link.
TEST_F(IMManagerTest, SurvivesHostileMessages)
{
    connectAndJoin();
    const std::vector<QByteArray> hostile{
        school::encodeFrame(101, "this is not JSON"),
        school::encodeFrame(101, "[1,2,3]"),
        school::encodeFrame(101, json({{"command"_L1, 101}, {"data"_L1, u"not an object"_s}})),
        school::encodeFrame(102, json({{"command"_L1, 102}, {"code"_L1, u"oops"_s}, {"data"_L1, 7}})),
        school::encodeFrame(11, json({{"command"_L1, 11}, {"data"_L1, QJsonObject{{"content"_L1, 42}}}})),
        school::encodeFrame(
            11, json({{"command"_L1, 11}, {"data"_L1, QJsonObject{{"content"_L1, u"{broken"_s}}}})),
        school::encodeFrame(103, json({{"command"_L1, 103}, {"data"_L1, QJsonArray{}}})),
        school::encodeFrame(104,
                            json({{"command"_L1, 104}, {"data"_L1, QJsonObject{{"extras"_L1, u"x"_s}}}})),
        school::encodeFrame(10, json({{"command"_L1, 10}, {"data"_L1, QJsonObject{{"user"_L1, 5}}}})),
        school::encodeFrame(8, json({{"command"_L1, u"8"_s}, {"code"_L1, u"10011"_s}})),
    };
    for (const QByteArray &frame : hostile)
        server.sendRawToUser(u"1234567890123"_s, frame);
    // Numbers as text are still read: the join answer above counts.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
    // A well-formed command afterwards shows that the link still reads and dispatches.
    teacher.command(24, u"1234567890123"_s);
    ASSERT_TRUE(waitUntil([&] { return !listener.calls().commands.isEmpty(); }));
    const auto calls = listener.calls();
    // The three hostile 101 frames add nothing: two hold no JSON object and the third has text as
    // its data.
    EXPECT_EQ(calls.commands.size(), 1);
    EXPECT_EQ(calls.commands.first()->notifyType, 24);
    // The receipt's data is the number 7, so its failure is logged but no listener is told.
    EXPECT_EQ(calls.receipts.size(), 0);
    // The chat with a broken content still maps, without a content; so does a number.
    EXPECT_EQ(calls.messages.size(), 2);
    // The offline notice with user 5 yields no id, so it cannot be taken for the user's own and
    // still reaches the listeners.
    EXPECT_EQ(calls.presence.size(), 1);
    EXPECT_EQ(calls.disconnects, 0);
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST_F(IMManagerTest, ReassemblesFramesSplitIntoSmallWrites)
{
    connectAndJoin();
    // Set after the join, so the login exchange runs normally and just the two messages below
    // arrive in pieces.
    server.setSplitWrites(3, 2ms);
    teacher.command(14, u"1234567890123"_s);
    teacher.chat(u"分开发送的消息"_s);
    // The chat was sent after the command, so its arrival means that the command has been handled
    // too.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().messages.size() == 1; }));
    const auto calls = listener.calls();
    ASSERT_EQ(calls.commands.size(), 1);
    EXPECT_EQ(calls.commands.first()->notifyType, 14);
    EXPECT_EQ(calls.messages.first()->content->body, u"分开发送的消息"_s);
    EXPECT_EQ(calls.disconnects, 0);
}

// After a header that cannot be right there is no telling where the next frame starts, so the link
// gives up the connection and joins again on a new one.
TEST_F(IMManagerTest, ABrokenStreamStartsAgainOnANewConnection)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The wrong magic is followed by a well-formed heartbeat frame, which must not rescue the
    // stream. The last length is 16777217, one byte over 16 MiB.
    const std::vector<Case> cases{
        {"wrong magic", QByteArray::fromHex("0152650000000230") + school::encodeFrame(13, "{}")},
        {"zero length", school::frameHeader(101, 0)},
        {"length over the cap", school::frameHeader(101, 16u * 1024u * 1024u + 1u)},
    };
    int connections = 1;
    connectAndJoin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counts are taken afresh for each case, since the listener keeps adding up over all
        // three.
        const int drops = listener.calls().disconnects;
        const int joins = listener.calls().joins;
        // A good frame before the broken header in the same write still arrives.
        server.sendRawToUser(
            u"1234567890123"_s,
            school::encodeFrame(
                101, json({{"command"_L1, 101}, {"data"_L1, QJsonObject{{"notifyType"_L1, 21}}}})) +
                c.bytes);
        ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects == drops + 1; }));
        ++connections;
        // Waiting for the new join also prepares the next case, which sends to the user on the
        // connection made here.
        ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == joins + 1; }));
        EXPECT_EQ(server.acceptedConnections(), connections);
        EXPECT_EQ(listener.calls().commands.last()->notifyType, 21);
    }
}

TEST_F(IMManagerTest, AHalfClosedPeerKeepsTheConnectionUntilTheReadTimesOut)
{
    // One heartbeat at the login and none after it, so the only later one answers the end of the
    // stream; the read time-out is long enough that no stall of a slow machine reaches it early.
    ScaledTimings quiet([](QVTimings &t) {
        t.heartbeatTick = 1h;
        t.socketReadTimeout = 4000ms;
    });
    connectAndJoin();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().restores == 1; }));
    ASSERT_EQ(server.countCommand(13), 1);
    // The server ends its sending side but can still receive, which is how the link's second
    // heartbeat can be counted.
    server.halfCloseAll();
    // The link read the end of the stream and wrote a heartbeat on the same connection.
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(13) == 2; }));
    EXPECT_EQ(listener.calls().disconnects, 0);
    EXPECT_EQ(server.openConnections(), 1);
    // The drop comes from the 4 s read time-out; the 20 s wait leaves room for a slow machine.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects == 1; }, 20s));
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
}

TEST_F(IMManagerTest, RetriesWhileTheServerIsDownAndComesBackAfterARestart)
{
    connectAndJoin();
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects >= 1; }));
    // Refused attempts keep failing into new attempts, one at a time: a reconnect delay apart.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects >= 4; }));
    const auto drops = listener.calls().dropTimes;
    // Four drops give at least three gaps. Each must last the 150 ms reconnect delay, less 5 ms
    // for timer rounding.
    for (qsizetype i = 1; i < drops.size(); ++i)
        EXPECT_GE(drops[i] - drops[i - 1], 150ms - 5ms) << "drop " << i;
    ASSERT_TRUE(server.start());
    // Failed attempts add drops but no joins, so the second join belongs to the restarted server.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
    EXPECT_EQ(link.connectStatus(), QVSocketLink::Connected);
}

// Checks the unscaled delays: one second from connecting to the login, three from a drop to the
// next connection. It uses no fixture and builds its own server, link and listener.
TEST(IMManagerRealTimings, LogsInAfterOneSecondAndReconnectsAfterThree)
{
    // Other tests set shorter timings; this brings back the real ones before the link is made.
    QVTimings::reset();
    const QString address = testAddress();
    school::MessagingServer server(address);
    ASSERT_TRUE(server.start());
    auto me = std::make_shared<Profile>(student());
    IMManager link(environment(address, IMManager::kPort, me));
    Listener listener;
    link.addMultiDelegate(&listener, listener.token);
    QElapsedTimer clock;
    clock.start();
    link.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(5) == 1; }));
    // The lower bound is the rule under test; the upper one leaves slack for a busy machine.
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 2500);
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 1; }));

    // Restarted before the reset, so the measured time cannot come out shorter than the delay
    // itself.
    clock.restart();
    server.resetAll();
    // The wait of 6 s is longer than the 5 s limit below, so a slightly late reconnect fails with
    // its measured time.
    ASSERT_TRUE(waitUntil([&] { return server.acceptedConnections() == 2; }, 6000ms));
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
}
