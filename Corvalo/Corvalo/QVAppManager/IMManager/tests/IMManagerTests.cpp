/*
 * Runs real links against a messaging server inside the test and checks both ends: the frames the
 * server received and the calls the listener got. Events come from other threads, so they are
 * awaited with waitUntil(), while spin() gives something that must not happen the time to happen.
 * Server records are picked by message number, such as 5 for the login, 7 for the join and 13 for
 * a heartbeat. Counts add up over a whole test, so checks compare with totals or with values noted
 * earlier. The last two tests need no connection and call the JSON mapping directly.
 */
#include "IMTestSupport.h"

#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>

using namespace linktest;
using namespace imtest;
using namespace Qt::StringLiterals;

// Follows one connection from login to the first delay probe and checks the fields of both
// outgoing messages.
TEST_F(IMManagerTest, ConnectsLogsInAndJoinsForEveryListener)
{
    Listener second;
    // Added before connecting, so that it can see the first join as well.
    link.addMultiDelegate(&second, second.token);
    connectAndJoin();
    // Awaited on its own: that one listener has been told of the join does not mean that the other
    // has.
    ASSERT_TRUE(waitUntil([&] { return second.calls().joins == 1; }));
    EXPECT_EQ(link.connectStatus(), QVSocketLink::Connected);

    const auto logins = server.receivedCommand(5);
    ASSERT_EQ(logins.size(), 1);
    // The message number travels twice, as the frame type and as cmd in the JSON; both must be 5.
    EXPECT_EQ(logins.first().type, 5);
    const QJsonObject login = logins.first().json;
    EXPECT_EQ(login.value("token"_L1).toString(), u"token-1234567890123"_s);
    // A number here, whereas the createTime of a chat message is text.
    EXPECT_TRUE(login.value("createTime"_L1).isDouble());
    const QJsonObject extras = login.value("extras"_L1).toObject();
    EXPECT_EQ(extras.value("openID"_L1).toString(), u"1234567890123"_s);
    EXPECT_EQ(extras.value("deviceType"_L1).toString(), u"1"_s);
    EXPECT_EQ(extras.value("sessionID"_L1).toString(), u"session-1234567890123"_s);
    EXPECT_EQ(extras.value("clientID"_L1).toString(), u"Y2xpZW50"_s);
    EXPECT_EQ(extras.value("userRole"_L1).toString(), u"2"_s);
    EXPECT_EQ(extras.value("noStore"_L1), QJsonValue(false));

    const auto joins = server.receivedCommand(7);
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins.first().type, 7);
    EXPECT_EQ(joins.first().json.value("group_id"_L1).toString(), u"8801"_s);

    // The join starts a delay probe of the messaging host; its answer comes on the main thread.
    ASSERT_TRUE(waitUntil([&] { return !listener.calls().delays.isEmpty(); }));
    // The value comes from the test's own probe, so no network is measured.
    EXPECT_EQ(listener.calls().delays.first(), 250.0);
    EXPECT_EQ(probe.hosts, QStringList{address});
}

// Separates two states: Connected says that the socket is up, isJoined() that the server has
// confirmed the join.
TEST_F(IMManagerTest, IsBackOnlyFromTheJoinConfirmationUntilItsConnectionEnds)
{
    // Connected with the login unanswered: status 1, but not back.
    server.setSilent(true);
    // connectAndJoin() is no use here, because a silent server never confirms the join.
    link.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(5) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return link.connectStatus() == QVSocketLink::Connected; }));
    EXPECT_FALSE(link.isJoined());

    // The next connection joins; the listeners already find the link back.
    server.setSilent(false);
    // The server speaks again before the drop, so the login on the next connection gets its
    // answer.
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 1; }));
    // Holds without waiting, because handleMessage() calls setJoined() before it tells the
    // listeners.
    EXPECT_TRUE(link.isJoined());

    // A drop, and the client's own quit, end it at once.
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return !link.isJoined(); }));
    // Both conditions are awaited together, so that quit() below starts from a joined link.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2 && link.isJoined(); }));
    link.quit();
    // Checked without a wait: the state must be gone when quit() returns.
    EXPECT_FALSE(link.isJoined());
}

TEST_F(IMManagerTest, RefusedLoginJoinsNothing)
{
    // The server expects a token other than the one in the profile, so it refuses the login.
    server.expectToken(u"1234567890123"_s, u"another"_s);
    link.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(5) == 1; }));
    // The heartbeat written with the login is answered after the refusal: the refusal was read. Of
    // two more heartbeats one was written after that, behind any join on the same connection.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().restores >= 1; }));
    // The count is taken after the refusal was read. One of the next two beats might already have
    // been on its way, but the second was written later, so a join sent because of the answer
    // would have arrived before it.
    const int beats = server.countCommand(13);
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(13) >= beats + 2; }));
    EXPECT_EQ(server.countCommand(7), 0);
    EXPECT_EQ(listener.calls().joins, 0);
}

// Uses the probes as a tick counter, since heartbeatTicked() starts one probe per tick.
TEST_F(IMManagerTest, WritesAHeartbeatEverySecondTick)
{
    connectAndJoin();
    const int probesAtJoin = 1; // the join's own probe
    ASSERT_TRUE(waitUntil([&] { return probe.probes >= probesAtJoin + 9; }));
    // Ends the link before counting, so that ticks and beats stand still while they are compared.
    link.executeDisconnectServer();
    ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
    const int ticks = probe.probes - probesAtJoin;
    const auto beats = server.receivedCommand(13);
    // Beats fall on the odd ticks: 9 ticks give (9 + 1) / 2 = 5, and 10 ticks also give 5, because
    // the division drops the remainder.
    EXPECT_EQ(beats.size(), (ticks + 1) / 2) << ticks << " ticks";
    for (const auto &beat : beats)
        EXPECT_EQ(beat.body, QByteArray("0"));
    // Every answered heartbeat restores once; the one written just before the disconnect may go unanswered.
    EXPECT_LE(listener.calls().restores, int(beats.size()));
    EXPECT_GE(listener.calls().restores, int(beats.size()) - 1);
}

// Silence interrupts the link without closing it: beats and probes pause, the socket stays open,
// and one late answer sets them going again.
TEST_F(IMManagerTest, FourUnansweredTicksInterruptUntilALateAnswer)
{
    // Set before connecting, so that not even the first heartbeat is answered.
    server.setAnswerHeartbeats(false);
    connectAndJoin();
    ASSERT_TRUE(waitUntil([&] { return link.connectStatus() == QVSocketLink::Interrupted; }));
    const int probesWhenInterrupted = probe.probes;
    spin(400ms);
    // No heartbeats and no probes while interrupted, and the connection stays open.
    EXPECT_EQ(server.countCommand(13), 2);
    EXPECT_EQ(probe.probes, probesWhenInterrupted);
    EXPECT_EQ(server.openConnections(), 1);
    EXPECT_EQ(listener.calls().disconnects, 0);

    EXPECT_GE(link.senBeatCount(), 4);
    // The server still answers no heartbeats by itself, so this single answer is sent by hand.
    server.sendToUser(u"1234567890123"_s, {{"command"_L1, 13}});
    ASSERT_TRUE(waitUntil([&] { return listener.calls().restores == 1; }));
    // Not compared with 0, since ticks go on after the answer and may already have raised the
    // count.
    EXPECT_LT(link.senBeatCount(), 4);
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(13) >= 3; }));
    EXPECT_GT(probe.probes, probesWhenInterrupted);
    // The late answer revives the beats but does not turn the status back to Connected.
    EXPECT_EQ(link.connectStatus(), QVSocketLink::Interrupted);
}

TEST_F(IMManagerTest, ReconnectsAfterADropButNotBeforeTheDelay)
{
    connectAndJoin();
    QElapsedTimer sinceDrop;
    // Started before the drop, so the measured time includes the whole delay; 5 ms are allowed for
    // timer rounding.
    sinceDrop.start();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects == 1; }));
    EXPECT_TRUE(listener.calls().delays.contains(-1.0));
    // The status stays Interrupted during the wait and turns to Connected with the next
    // connection.
    EXPECT_EQ(link.connectStatus(), QVSocketLink::Interrupted);
    ASSERT_TRUE(waitUntil([&] { return server.acceptedConnections() == 2; }));
    EXPECT_GE(sinceDrop.elapsed(), 150 - 5);
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
    EXPECT_EQ(link.connectStatus(), QVSocketLink::Connected);
}

// Both ways of ending a link must stop it from reconnecting, yet connectAndJoin() must be able to
// start the same link again, as the second case does.
TEST_F(IMManagerTest, EndedLinksStayDown)
{
    struct Case
    {
        const char *name;
        std::function<void(IMManager &)> end;
        int status;
        int quits;
    };
    const std::vector<Case> cases{
        {"closed by the client", [](IMManager &l) { l.executeDisconnectServer(); },
         QVSocketLink::QuitByClient, 1},
        {"forced off", [](IMManager &l) { l.forcedDisconnect(); }, QVSocketLink::ForcedOff, 0},
    };
    int accepted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the server's records, so a quit message from the first case is not counted in the
        // second. The listener's counts run on and are noted below instead.
        server.clearRecords();
        connectAndJoin();
        ++accepted;
        const int joins = listener.calls().joins;
        const int drops = listener.calls().disconnects;
        const auto minusOnes = listener.calls().delays.count(-1.0);
        c.end(link);
        ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
        // The quit message is written before the connection closes.
        const auto quits = server.receivedCommand(14);
        // Closing by the client announces itself with a quit message; a forced end sends none.
        ASSERT_EQ(quits.size(), c.quits);
        if (c.quits) {
            EXPECT_EQ(quits.first().json.value("userid"_L1).toString(), u"1234567890123"_s);
        }
        // More than three times the 150 ms reconnect delay, so a reconnect left pending would
        // show.
        spin(500ms);
        EXPECT_EQ(server.acceptedConnections(), accepted);
        EXPECT_EQ(link.connectStatus(), c.status);
        EXPECT_EQ(listener.calls().disconnects, drops);
        // One more -1 tells listeners that the delay is void, while the unchanged disconnect count
        // shows that a wanted end is not reported as abnormal.
        EXPECT_EQ(listener.calls().delays.count(-1.0), minusOnes + 1);
        EXPECT_EQ(listener.calls().joins, joins);
    }
}

TEST_F(IMManagerTest, ADropThenAnEndWithinTheDelayDoesNotReconnect)
{
    connectAndJoin();
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().disconnects == 1; }));
    // Called while the reconnect after the drop is still waiting; ending the link must cancel it.
    link.executeDisconnectServer();
    spin(500ms);
    EXPECT_EQ(server.acceptedConnections(), 1);
    EXPECT_EQ(link.connectStatus(), QVSocketLink::QuitByClient);
}

// Connecting while already connected replaces the connection, and listeners must see the old one
// end before the new one joins.
TEST_F(IMManagerTest, ConnectingAgainReportsTheOldConnectionFirstAndReconnectsOnce)
{
    connectAndJoin();
    link.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 2; }));
    const auto calls = listener.calls();
    EXPECT_EQ(calls.order, (QStringList{u"join"_s, u"drop"_s, u"join"_s}));
    EXPECT_TRUE(calls.delays.contains(-1.0));
    spin(500ms);
    // A total of two: the replaced connection's drop must not start a reconnect of its own beside
    // the requested one.
    EXPECT_EQ(server.acceptedConnections(), 2);
}

// A login waits for a delay after the connection comes up. If the connection drops meanwhile, that
// login must not be sent on the next one as well.
TEST(IMManagerEarlyDrop, ADropBeforeTheLoginRecoversWithOneLoginPerConnection)
{
    // Raised to 400 ms, so that the drop below falls before the login.
    ScaledTimings timings([](QVTimings &t) { t.loginDelay = 400ms; });
    const QString address = testAddress();
    school::MessagingServer server(address);
    ASSERT_TRUE(server.start());
    auto me = std::make_shared<Profile>(student());
    IMManager link(environment(address, IMManager::kPort, me));
    Listener listener;
    link.addMultiDelegate(&listener, listener.token);
    link.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return server.acceptedConnections() == 1; }));
    server.dropAll();
    ASSERT_TRUE(waitUntil([&] { return listener.calls().joins == 1; }));
    // Longer than the login delay, so a login left over from the first connection would have been
    // sent by now.
    spin(600ms);
    const auto logins = server.receivedCommand(5);
    ASSERT_EQ(logins.size(), 1);
    // Numbers count from 1: the one login arrived on the second connection.
    EXPECT_EQ(logins.first().connection, 2);
    EXPECT_EQ(listener.calls().joins, 1);
}

TEST(IMManagerTeardown, ALinkDestroyedWhileItConnectsStopsItsSocketFirst)
{
    // The socket's thread reads the link's socket as the connection comes up; the link must not
    // let go of the socket while that thread still runs.
    const QString address = testAddress();
    school::MessagingServer server(address);
    ASSERT_TRUE(server.start());
    auto me = std::make_shared<Profile>(student());
    // Every other link goes at once, the others once the server has its connection.
    for (int round = 0; round < 30; ++round) {
        // Noted before connecting, because the server's count goes on over all rounds.
        const int accepted = server.acceptedConnections();
        auto link = std::make_unique<IMManager>(environment(address, IMManager::kPort, me));
        link->socketConnectHost();
        // The 15 odd rounds destroy the link once the server has accepted it, the 15 even ones
        // possibly in the middle of connecting.
        if (round % 2 == 1) {
            ASSERT_TRUE(waitUntil([&] { return server.acceptedConnections() > accepted; }));
        }
        // The destructor calls stopLink(), which has to finish with the socket's thread before the
        // link's members go.
        link.reset();
    }
    ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.countCommand(5), 0) << "no link lived to its login";
}

// Sends each kind of outgoing message and follows it both ways, as the server received it and as
// it came back to the listener.
TEST_F(IMManagerTest, SendsChatCommandsAndQuizAnswers)
{
    connectAndJoin();

    link.sendMessage(u"大家好"_s, 0);
    // The sender gets its own chat message back from the server, through receiveChat().
    ASSERT_TRUE(waitUntil([&] { return listener.calls().messages.size() == 1; }));
    const QJsonObject chat = lastReceived(11);
    EXPECT_EQ(chat.value("chatType"_L1).toInt(), 1);
    EXPECT_TRUE(chat.value("createTime"_L1).isString());
    // The content travels as text, and the receiving link decodes it a second time.
    const QJsonObject content =
        QJsonDocument::fromJson(chat.value("content"_L1).toString().toUtf8()).object();
    EXPECT_EQ(content.value("body"_L1).toString(), u"大家好"_s);
    EXPECT_EQ(content.value("name"_L1).toString(), u"小明"_s);
    const auto relayed = listener.calls().messages.first();
    ASSERT_TRUE(relayed->content);
    EXPECT_EQ(relayed->content->body, u"大家好"_s);
    EXPECT_EQ(relayed->content->userRole, u"2"_s);
    EXPECT_EQ(relayed->from, u"1234567890123"_s);

    // An image still uploading is only shown locally: the next frame is the uploaded one.
    link.sendMessage(u"Chat/OSX_AB12_1.png"_s, 1, false);
    // Checked without waiting, because the local copy is handed to listeners on the calling thread
    // before sendMessage() returns.
    EXPECT_EQ(listener.calls().messages.size(), 2);
    EXPECT_EQ(listener.calls().messages.last()->content->body, u"Chat/OSX_AB12_1.png"_s);
    link.sendMessage(u"Chat/OSX_AB12_1.png"_s, 1, true);
    // Two chat frames, not three: the text and the uploaded image.
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(11) == 2; }));
    EXPECT_EQ(lastReceived(11).value("msgType"_L1).toInt(), 1);

    // An empty target, a recipient of blanks and empty extras must all be left out of the message,
    // as the checks below show.
    link.sendClassroomCMD(5, QString(), u"   "_s, QJsonObject());
    ASSERT_TRUE(waitUntil([&] { return listener.calls().receipts.size() == 1; }));
    const QJsonObject command = lastReceived(101);
    EXPECT_FALSE(command.contains("target"_L1));
    EXPECT_FALSE(command.contains("to"_L1));
    EXPECT_FALSE(command.contains("extras"_L1));
    EXPECT_EQ(command.value("group_id"_L1).toString(), u"8801"_s);
    const auto receipt = listener.calls().receipts.first();
    EXPECT_EQ(receipt->code, 10000);
    EXPECT_EQ(receipt->msg, u"发送成功"_s);
    EXPECT_EQ(receipt->notifyType, 5);
    // Without a recipient the command reaches everyone, the sender too.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().commands.size() == 1; }));
    EXPECT_EQ(listener.calls().commands.first()->from, u"1234567890123"_s);
    // The client writes the channel as "group_id" while the model reads "groupId", so the field
    // stays empty in the relayed command.
    EXPECT_TRUE(listener.calls().commands.first()->groupId.isEmpty());

    link.sendClassroomCMD(30, teacherOpenID(), QJsonObject{{"giftType"_L1, 1}, {"num"_L1, 1}});
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(101) == 2; }));
    // With three arguments the text is the target, the member the command is about, not its
    // recipient.
    EXPECT_EQ(lastReceived(101).value("target"_L1).toString(), teacherOpenID());
    EXPECT_EQ(lastReceived(101).value("extras"_L1).toObject().value("giftType"_L1).toInt(), 1);

    TestPaperModel answer;
    answer.questionID = u"q7"_s;
    answer.options = {Option{u"B"_s, u"opt-2"_s, 2}};
    link.sendTestPaperWithModel(answer, 2);
    // The answer comes back with the user as its sender, so receiveTestPaper() reports it as a
    // quick answer and not as a test paper.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().quickAnswers.size() == 1; }));
    const QJsonObject quiz = lastReceived(103);
    EXPECT_EQ(quiz.value("to"_L1).toString(), teacherOpenID());
    // Quiz messages name the channel "groupId", unlike the "group_id" of commands and joins.
    EXPECT_EQ(quiz.value("groupId"_L1).toString(), u"8801"_s);
    EXPECT_FALSE(quiz.contains("createTime"_L1));
    EXPECT_EQ(quiz.value("extras"_L1).toObject().value("optionIDs"_L1).toArray(),
              (QJsonArray{QJsonObject{{"optionID"_L1, u"opt-2"_s}}}));
    // The echo of the user's own answer is a quick answer with the chosen option.
    const auto echo = listener.calls().quickAnswers.first();
    EXPECT_EQ(echo.second, 2);
    EXPECT_EQ(echo.first->selectedOptionID, u"opt-2"_s);
    EXPECT_EQ(echo.first->from, u"1234567890123"_s);

    // An answer without options is still sent, and holds no option ids.
    answer.options.clear();
    link.sendTestPaperWithModel(answer, 2);
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(103) == 2; }));
    EXPECT_EQ(lastReceived(103).value("extras"_L1).toObject().value("optionIDs"_L1).toArray(), QJsonArray());
}

// One message of each kind from the teacher, each of which must reach its own listener call
// exactly once.
TEST_F(IMManagerTest, DispatchesTheTeachersMessages)
{
    connectAndJoin();
    teacher.command(8, u"1234567890123"_s, {}, {{"type"_L1, 1}, {"targetName"_L1, u"小明"_s}});
    teacher.quiz(
        1, {{"questionID"_L1, u"q1"_s},
            {"template"_L1, 2},
            {"options"_L1, QJsonArray{QJsonObject{{"optionID"_L1, u"a"_s}, {"optionDes"_L1, u"甲"_s}}}}});
    // This is message 104, which goes to the quick answers whoever sent it; the quiz above is 103
    // and is sorted by sender and recipient.
    teacher.quickAnswer(3, {{"questionID"_L1, u"q1"_s}});
    teacher.arrive();
    teacher.leave();
    // Arriving and leaving are the two presence calls and were sent last, so the messages before
    // them have been handled as well.
    ASSERT_TRUE(waitUntil([&] { return listener.calls().presence.size() == 2; }));
    const auto calls = listener.calls();
    ASSERT_EQ(calls.commands.size(), 1);
    EXPECT_EQ(calls.commands.first()->notifyType, 8);
    EXPECT_EQ(calls.commands.first()->notifyTypeString(), u"上麦"_s);
    EXPECT_EQ(calls.commands.first()->target, u"1234567890123"_s);
    EXPECT_EQ(calls.commands.first()->extras.value("targetName"_L1).toString(), u"小明"_s);
    ASSERT_EQ(calls.testPapers.size(), 1);
    EXPECT_EQ(calls.testPapers.first().second, 1);
    EXPECT_EQ(calls.testPapers.first().first->questionTemplate, 2);
    ASSERT_EQ(calls.testPapers.first().first->options.size(), 1);
    ASSERT_EQ(calls.quickAnswers.size(), 1);
    EXPECT_EQ(calls.quickAnswers.first().second, 3);
    EXPECT_TRUE(calls.presence.at(0).second);
    EXPECT_FALSE(calls.presence.at(1).second);
    EXPECT_EQ(calls.presence.at(0).first.value("user"_L1).toObject().value("id"_L1).toString(),
              teacherOpenID());

    // Told that the user itself went offline, the link logs in again and tells nobody.
    server.sendToUser(
        u"1234567890123"_s,
        {{"command"_L1, 10}, {"data"_L1, QJsonObject{{"user"_L1, QJsonObject{{"id"_L1, 1234567890123LL}}}}}});
    // The id was sent as a number and still matches the open id, which is text. The second login
    // shows that the match was made.
    ASSERT_TRUE(waitUntil([&] { return server.countCommand(5) == 2; }));
    // Still connection 1: the link logs in again without reconnecting.
    EXPECT_EQ(server.receivedCommand(5).last().connection, 1);
    EXPECT_EQ(listener.calls().presence.size(), 2);
}

// Covers the three outcomes for content: replaced by its decoded value, removed, or left alone.
TEST(IMChatRecord, ContentTextIsReplacedByTheValueItHolds)
{
    const QJsonObject inner{{"body"_L1, u"你好"_s}, {"name"_L1, u"小明"_s}};
    const struct
    {
        // Names the case in a failure message, since all of them run through the same loop.
        const char *what;
        QJsonValue content;
        std::optional<QJsonValue> mapped; // nothing: the key is gone
    } cases[] = {
        {"an object", u"{\"body\":\"你好\",\"name\":\"小明\"}"_s, inner},
        {"an array", u"[1,\"two\"]"_s, QJsonArray{1, u"two"_s}},
        {"an empty array", u" [] "_s, QJsonArray{}},
        {"no JSON", u"plain words"_s, std::nullopt},
        {"blank text stays", u"  "_s, u"  "_s},
        {"an object already (the local echo)", inner, inner},
        {"a number stays", 7, 7},
    };
    for (const auto &c : cases) {
        const QJsonObject record = IMManager::chatRecord({{"id"_L1, u"m1"_s}, {"content"_L1, c.content}});
        // The other keys of the record must come through untouched.
        EXPECT_EQ(record.value("id"_L1), u"m1"_s) << c.what;
        if (c.mapped) {
            EXPECT_EQ(record.value("content"_L1), *c.mapped) << c.what;
        } else {
            // The key itself must be gone; a null value under it would not do.
            EXPECT_FALSE(record.contains("content"_L1)) << c.what;
        }
    }
    // Carries a decoded content on through the message model, as receiveChat() does.
    const auto model =
        QVMessageModel::fromJson(IMManager::chatRecord({{"content"_L1, u"{\"body\":\"hi\"}"_s}}));
    ASSERT_TRUE(model->content);
    EXPECT_EQ(model->content->body, u"hi"_s);
}

TEST(IMCommandModel, LabelsAndMapping)
{
    struct Case
    {
        qint64 notifyType;
        QString label;
    };
    // Takes both ends of the range, 1 and 30, and the values just outside it. Label 26 keeps its
    // trailing blank.
    const std::vector<Case> cases{{1, u"开启直播"_s},
                                  {16, u"被迫下线"_s},
                                  {26, u"禁止开启摄像头 "_s},
                                  {30, u"送花"_s},
                                  {0, u"<<* 未知消息类型 *>>"_s},
                                  {31, u"<<* 未知消息类型 *>>"_s},
                                  {-1, u"<<* 未知消息类型 *>>"_s}};
    for (const Case &c : cases)
        EXPECT_EQ(QVCommandModel::notifyTypeString(c.notifyType), c.label) << c.notifyType;

    // The classroom's own phrases differ from the labels only for these; the flower has none.
    const std::vector<Case> phrases{{QVWire::LiveStart, u"直播开始"_s},
                                    {QVWire::LiveEnd, u"直播结束"_s},
                                    {QVWire::BanCamera, u"禁止开启摄像头(私聊)"_s},
                                    {QVWire::UnbanCamera, u"取消禁止开启摄像头(私聊)"_s},
                                    {QVWire::InviteCamera, u"需要你开启摄像头(私聊)"_s},
                                    {QVWire::GiveFlower, QString()}};
    // Goes through the whole table: a phrase equals its label unless the list above names another,
    // so a new difference has to be entered there.
    for (const QVWire::NotifyTypeEntry &entry : QVWire::kNotifyTypes) {
        const auto special = std::find_if(phrases.begin(), phrases.end(),
                                          [&](const Case &c) { return c.notifyType == entry.type; });
        EXPECT_EQ(entry.logPhrase.toString(),
                  special == phrases.end() ? entry.label.toString() : special->label)
            << entry.type;
    }
    // 31 is the first number past the table and must give null, not a read beyond its end.
    EXPECT_EQ(QVWire::notifyTypeEntry(QVWire::GiveFlower + 1), nullptr);

    // Keys and kinds that do not fit: an unknown "group_id", a number as text, an id as a number,
    // and text where an object belongs.
    const auto model = QVCommandModel::fromJson(QJsonObject{{"group_id"_L1, u"8801"_s},
                                                            {"notifyType"_L1, u"16"_s},
                                                            {"clientID"_L1, u"abc"_s},
                                                            {"from"_L1, 1234567890123456LL},
                                                            {"extras"_L1, u"not an object"_s}});
    EXPECT_TRUE(model->groupId.isEmpty());
    EXPECT_EQ(model->notifyType, 16);
    // All 16 digits must survive the way from number to text, without rounding or an exponent.
    EXPECT_EQ(model->from, u"1234567890123456"_s);
    EXPECT_TRUE(model->extras.isEmpty());

    // Every field is read, whatever the order of the keys; null and unknown keys change nothing.
    const auto full = QVCommandModel::fromJson(QJsonObject{{"msg"_L1, u"ok"_s},
                                                           {"code"_L1, u"10015"_s},
                                                           {"isServerSend"_L1, u"1"_s},
                                                           {"extras"_L1, QJsonObject{{"type"_L1, 1}}},
                                                           {"groupId"_L1, 8801},
                                                           {"target"_L1, u"30001"_s},
                                                           {"to"_L1, QJsonValue::Null},
                                                           {"from"_L1, u"20001"_s},
                                                           {"createTime"_L1, u"1700000000000"_s},
                                                           {"cmd"_L1, 101}});
    EXPECT_EQ(full->cmd, 101);
    EXPECT_EQ(full->from, u"20001"_s);
    // A null leaves the default in place and does not turn into a text.
    EXPECT_TRUE(full->to.isEmpty());
    EXPECT_EQ(full->target, u"30001"_s);
    EXPECT_EQ(full->groupId, u"8801"_s);
    // The text "1" is read as true.
    EXPECT_TRUE(full->isServerSend);
    EXPECT_EQ(full->extras.value("type"_L1).toInt(), 1);
    EXPECT_EQ(full->code, 10015);
    EXPECT_EQ(full->msg, u"ok"_s);
    // This JSON has no notifyType, so the model keeps 0, which lies outside the known commands.
    EXPECT_EQ(full->notifyType, 0);
}
