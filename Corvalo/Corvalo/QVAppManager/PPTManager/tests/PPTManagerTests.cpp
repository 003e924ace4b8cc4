/*
 * Exercises the whiteboard link against two in-process servers, one for messaging and one for the
 * whiteboard. A Member bundles both links of one user with listeners that record what arrives, and
 * the tests compare those records with the commands the servers received. Since the links work on
 * their own threads, expected events are awaited with waitUntil, while events that must not happen
 * are checked after a short spin or by a marker message sent behind them.
 */
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "IMMessage.pb.h"
#include "LinkTestSupport.h"
#include "MessagingServer.h"
#include "school_whiteboard.pb.h"
#include "ScriptedTeacher.h"
#include "WhiteboardServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <mutex>

using namespace linktest;
using namespace Qt::StringLiterals;

namespace {

// Shared by the fixture's server and each Member, so logins succeed unless a test starts a server
// with a different number.
constexpr qint64 kPassword = 246810;

// Records the models in order of arrival. They are added on the link's thread and read by the
// test, hence the mutex; models() returns its own list, which later arrivals do not change.
class WhiteboardListener : public PPTManagerDelegate
{
public:
    void universalPPTModel(const std::shared_ptr<PPTModel> &model) override
    {
        std::lock_guard lock(m_lock);
        m_models.append(model);
    }
    QList<std::shared_ptr<PPTModel>> models() const
    {
        std::lock_guard lock(m_lock);
        return m_models;
    }

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<PPTModel>> m_models;

public:
    WJ::ListenerToken token; // last: revoked before the rest goes
};

// The same recording for the messaging link, plus a count of joins that tests wait on before they
// rely on that link.
class CommandListener : public IMManagerDelegate
{
public:
    void joinChannel(const QJsonObject &) override { ++joins; }
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &model) override
    {
        std::lock_guard lock(m_lock);
        m_commands.append(model);
    }
    QList<std::shared_ptr<QVCommandModel>> commands() const
    {
        std::lock_guard lock(m_lock);
        return m_commands;
    }
    std::atomic<int> joins{0};

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<QVCommandModel>> m_commands;

public:
    WJ::ListenerToken token; // last: revoked before the rest goes
};

// One member of a classroom: its two links to the school's two servers.
struct Member
{
    Member(const QString &address, QVLinkProfile profile)
        : me(std::make_shared<Profile>(std::move(profile))),
          messaging(environment(address, IMManager::kPort, me)),
          whiteboard(environment(address, PPTManager::kPort, me, kPassword), messaging)
    {
        messaging.addMultiDelegate(&commands, commands.token);
        whiteboard.addMultiDelegate(&drawings, drawings.token);
    }

    // Declaration order matters. The profile exists before both links that read it, messaging
    // before the whiteboard link that keeps a reference to it, and the listeners come last so that
    // they are gone before the links. Both links share the one profile, so a change through it
    // reaches both.
    std::shared_ptr<Profile> me;
    IMManager messaging;
    PPTManager whiteboard;
    CommandListener commands;
    WhiteboardListener drawings;
};

// The line decides the command: with it the link marks the message as kSingleMessage, without it
// as kSingleClose.
std::shared_ptr<PPTModel> webCourseware(bool withLine)
{
    auto model = std::make_shared<PPTModel>();
    model->cwtype = 1;
    model->url = u"https://cw.example/page.html"_s;
    model->resurl = u"https://cw.example/res.zip"_s;
    model->coursewareID = u"cw-9"_s;
    model->messageBody->ossType = 1;
    if (withLine) {
        auto line = std::make_shared<CmdDrawLine>();
        line->color = u"blue"_s;
        line->lineArray() = {QPointF(1, 1), QPointF(5, 8)};
        model->messageBody->cmdSet()->cmdDrawLineArray.append(line);
    }
    return model;
}

school::wire::mMessage decodeContent(const QJsonObject &message)
{
    school::wire::mMessage wire;
    const QByteArray bytes = QByteArray::fromBase64(message.value("content"_L1).toString().toLatin1());
    // A failed parse is recorded but does not stop the test, so the caller may go on with a partly
    // filled message.
    EXPECT_TRUE(wire.ParseFromArray(bytes.constData(), int(bytes.size())));
    return wire;
}

class PPTManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(messagingServer.start());
        ASSERT_TRUE(whiteboardServer.start());
    }

    void connectWhiteboard(Member &member)
    {
        // Counting first lets a second member wait for its own join: with the teacher already in,
        // joined is 1 and the wait ends at 2. A failed assertion in here leaves only this helper,
        // not the calling test.
        const int joined = int(whiteboardServer.joinedUsers().size());
        member.whiteboard.socketConnectHost();
        ASSERT_TRUE(waitUntil([&] { return whiteboardServer.joinedUsers().size() == joined + 1; }));
    }

    ScaledTimings timings;
    QString address = testAddress();
    // The scripted teacher refers to both servers and so is declared after them. Members are local
    // to each test body and therefore go before the servers do.
    school::MessagingServer messagingServer{address};
    school::WhiteboardServer whiteboardServer{address, kPassword};
    school::ScriptedTeacher scripted{messagingServer, &whiteboardServer, u"9000000000001"_s, u"8801"_s};
};

} // namespace

TEST_F(PPTManagerTest, LogsInWithThePasswordAndJoins)
{
    Member student(address, linktest::student());
    connectWhiteboard(student);
    const auto logins = whiteboardServer.receivedCommand(5);
    ASSERT_EQ(logins.size(), 1);
    const QJsonObject login = logins.first().json;
    // The login's JSON must hold no cmd key, and the password must be a JSON number, not a string.
    // Going through double loses nothing for a number this small.
    EXPECT_FALSE(login.contains("cmd"_L1));
    EXPECT_EQ(login.value("id"_L1).toString(), u"1234567890123"_s);
    EXPECT_EQ(login.value("loginname"_L1).toString(), u"小明"_s);
    EXPECT_TRUE(login.value("password"_L1).isDouble());
    EXPECT_EQ(qint64(login.value("password"_L1).toDouble()), kPassword);
    EXPECT_TRUE(login.value("createTime"_L1).isDouble());
    EXPECT_EQ(whiteboardServer.receivedCommand(7).first().json.value("group_id"_L1).toString(), u"8801"_s);
    EXPECT_EQ(student.whiteboard.connectStatus(), QVSocketLink::Connected);
}

// Stands outside the fixture because its whiteboard server needs a password other than the one the
// client sends. The messaging link is only there to satisfy the constructor and is never
// connected.
TEST(PPTManagerLogin, AWrongPasswordJoinsNothing)
{
    ScaledTimings timings;
    const QString address = testAddress();
    school::MessagingServer messagingServer(address);
    school::WhiteboardServer whiteboardServer(address, 111111);
    ASSERT_TRUE(whiteboardServer.start());
    auto me = std::make_shared<Profile>(student());
    IMManager messaging(environment(address, IMManager::kPort, me));
    PPTManager whiteboard(environment(address, PPTManager::kPort, me, kPassword), messaging);
    whiteboard.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(5) == 1; }));
    // Absence cannot be waited for, so once the login has arrived a wrong join gets 300 ms to show
    // up.
    spin(300ms);
    EXPECT_EQ(whiteboardServer.countCommand(7), 0);
}

TEST_F(PPTManagerTest, HandsOnOtherMembersWhiteboardMessagesOnly)
{
    Member student(address, linktest::student());
    connectWhiteboard(student);

    school::wire::mMessage drawing;
    drawing.set_cmd("WHITE_BOARD_DRAW_MESSAGE");
    drawing.set_chatroomid("8801");
    auto *line = drawing.mutable_messagebody()->mutable_cmdset()->add_cmddrawline();
    line->set_color("red");
    // Four floats make two points, and each coordinate is cut towards zero: 10.7 becomes 10, -3.2
    // becomes -3 where rounding down would give -4, and 30.9 becomes 30.
    for (float f : {10.7f, -3.2f, 20.0f, 30.9f})
        line->add_line(f);
    scripted.whiteboard(drawing);
    ASSERT_TRUE(waitUntil([&] { return student.drawings.models().size() == 1; }));
    const auto model = student.drawings.models().first();
    EXPECT_EQ(model->ppt_cmd, PPTModel::kDrawMessage);
    const auto &lines = model->messageBody->cmdSet()->cmdDrawLineArray;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->lineArray(), (QList<QPointF>{{10, -3}, {20, 30}}));

    // Content that is no message still arrives, as a model with empty fields; empty content does not.
    scripted.whiteboardContent(u"bm90IHByb3RvYnVm!!"_s);
    scripted.whiteboardContent(u"  "_s);
    // The user's own messages come back from the server but are not handed on.
    whiteboardServer.sendToGroup(
        u"8801"_s,
        {{"command"_L1, 11},
         {"data"_L1,
          QJsonObject{{"from"_L1, u"1234567890123"_s},
                      {"content"_L1, QString::fromLatin1(QByteArray(drawing.SerializeAsString().c_str(),
                                                                    qsizetype(drawing.ByteSizeLong()))
                                                             .toBase64())}}}});
    // This last drawing closes the sequence. The first drawing, the undecodable content and this
    // one make three models; if the blank content or the user's own message had been handed on,
    // there would be more, and the model at index 2 would be another one.
    scripted.whiteboard(drawing);
    ASSERT_TRUE(waitUntil([&] { return student.drawings.models().size() == 3; }));
    spin(100ms);
    const auto models = student.drawings.models();
    ASSERT_EQ(models.size(), 3);
    EXPECT_TRUE(models.at(1)->ppt_cmd.isEmpty());
    EXPECT_TRUE(models.at(1)->messageBody->cmdSet()->isEmpty());
    EXPECT_EQ(models.at(2)->ppt_cmd, PPTModel::kDrawMessage);
}

TEST_F(PPTManagerTest, OnlyTheTeacherOfALiveClassroomSends)
{
    // The command is what the model must carry after the call, whether or not the message was
    // sent.
    struct Case
    {
        const char *name;
        QString role;
        qint64 liveState;
        qint64 cwtype;
        bool withLine;
        QString command;
        bool sent;
    };
    // Role 1 with liveState 2 is the only pair that sends. The first three rows vary the
    // courseware, the last two break one condition each. The ended classroom has no line and still
    // expects a draw command, because cwtype 0 is decided before the drawings are looked at.
    const std::vector<Case> cases{
        {"page courseware", u"1"_s, 2, 0, true, PPTModel::kDrawMessage, true},
        {"web courseware with a line", u"1"_s, 2, 1, true, PPTModel::kSingleMessage, true},
        {"web courseware without drawings", u"1"_s, 2, 1, false, PPTModel::kSingleClose, true},
        {"a student", u"2"_s, 2, 1, false, PPTModel::kSingleClose, false},
        {"an ended classroom", u"1"_s, 3, 0, false, PPTModel::kDrawMessage, false},
    };
    Member teacher(address, linktest::teacher());
    connectWhiteboard(teacher);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No reconnect is needed, as the link reads the profile anew for each send.
        teacher.me->change([&](QVLinkProfile &p) {
            p.userRole = c.role;
            p.liveState = c.liveState;
        });
        const int before = whiteboardServer.countCommand(11);
        auto model = webCourseware(c.withLine);
        model->cwtype = c.cwtype;
        // Starting from an empty command proves that the value checked below was set by the call.
        model->ppt_cmd.clear();
        teacher.whiteboard.sendPPTMessageWithModel(model);
        EXPECT_EQ(model->ppt_cmd, c.command);
        // A marker message shows that nothing went out before it.
        teacher.whiteboard.sendMessage(u"marker"_s, 0);
        ASSERT_TRUE(
            waitUntil([&] { return whiteboardServer.countCommand(11) >= before + (c.sent ? 2 : 1); }));
        // The wait accepts more records than expected, so the exact count is checked separately:
        // two new ones for a sent message and its marker, one for the marker alone.
        const auto records = whiteboardServer.receivedCommand(11);
        ASSERT_EQ(records.size(), before + (c.sent ? 2 : 1));
        if (!c.sent)
            continue;
        // Index `before` is the first record of this round. The msgType of 11 is a field inside
        // the JSON and separate from the command number 11 used for counting; the marker has the
        // same command but msgType 0.
        const QJsonObject sent = records.at(before).json;
        EXPECT_EQ(sent.value("msgType"_L1).toInt(), 11);
        EXPECT_FALSE(sent.contains("to"_L1));
        const school::wire::mMessage wire = decodeContent(sent);
        EXPECT_EQ(QString::fromStdString(wire.cmd()), c.command);
        EXPECT_EQ(wire.chatroomid(), "8801");
    }
}

TEST_F(PPTManagerTest, AMemberComingOnlineIsBroughtUpToDateOverBothLinks)
{
    Member teacher(address, linktest::teacher());
    // A pptType of 3 selects the web courseware branch when a member comes online.
    teacher.me->change([](QVLinkProfile &p) { p.pptType = 3; });
    // The courseware command travels over messaging, so the teacher has to be joined there before
    // anyone arrives.
    teacher.messaging.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return teacher.commands.joins == 1; }));
    connectWhiteboard(teacher);
    // Sent to everyone before the student exists, which is what makes the link keep it for later
    // arrivals.
    teacher.whiteboard.sendPPTMessageWithModel(webCourseware(true));
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(11) == 1; }));

    Member student(address, linktest::student());
    // Messaging comes first for the student too: it is the whiteboard join that triggers the
    // teacher, and the command sent in answer needs a student who is already listening.
    student.messaging.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return student.commands.joins == 1; }));
    connectWhiteboard(student);

    // The teacher's whiteboard link sees the arrival and sends command 20 and the courseware.
    ASSERT_TRUE(waitUntil([&] { return !student.commands.commands().isEmpty(); }));
    const auto command = student.commands.commands().first();
    EXPECT_EQ(command->notifyType, 20);
    EXPECT_EQ(command->to, u"1234567890123"_s);
    EXPECT_EQ(command->extras.value("cwtype"_L1).toInt(), 1);
    EXPECT_EQ(command->extras.value("url"_L1).toString(), u"https://cw.example/page.html"_s);
    EXPECT_EQ(command->extras.value("resurl"_L1).toString(), u"https://cw.example/res.zip"_s);
    EXPECT_EQ(command->extras.value("coursewareID"_L1).toString(), u"cw-9"_s);
    // Exactly one model is expected, as the broadcast went out before the student joined and only
    // the copy addressed to the student can arrive.
    ASSERT_TRUE(waitUntil([&] { return student.drawings.models().size() == 1; }));
    const auto drawing = student.drawings.models().first();
    EXPECT_EQ(drawing->ppt_cmd, PPTModel::kSingleMessage);
    EXPECT_EQ(drawing->messageBody->cmdSet()->cmdDrawLineArray.size(), 1);
    const auto toMember = whiteboardServer.receivedCommand(11).last().json;
    EXPECT_EQ(toMember.value("to"_L1).toString(), u"1234567890123"_s);
    EXPECT_TRUE(teacher.drawings.models().isEmpty());
}

TEST_F(PPTManagerTest, ArrivalsWithNothingOnShow)
{
    Member teacher(address, linktest::teacher());
    // With a pptType of 1 the link looks for page courseware, which this test never provides.
    teacher.me->change([](QVLinkProfile &p) { p.pptType = 1; });
    teacher.messaging.socketConnectHost();
    ASSERT_TRUE(waitUntil([&] { return teacher.commands.joins == 1; }));
    connectWhiteboard(teacher);

    // Page courseware on show but nothing kept: neither a command nor a message.
    scripted.arrive();
    spin(300ms);
    EXPECT_EQ(messagingServer.countCommand(101), 0);
    EXPECT_EQ(whiteboardServer.countCommand(11), 0);

    // Only a web-courseware message kept: no command 20, but that message goes to the member.
    teacher.whiteboard.setIsShowMediaModel(webCourseware(false));
    scripted.arrive();
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(11) == 1; }));
    spin(200ms);
    EXPECT_EQ(messagingServer.countCommand(101), 0);
    const QJsonObject sent = whiteboardServer.receivedCommand(11).first().json;
    EXPECT_EQ(sent.value("to"_L1).toString(), u"9000000000001"_s);
    // The kept courseware has no line, so its command is the closing one.
    EXPECT_EQ(decodeContent(sent).cmd(), "WHITE_BOARD_SINGLE_CLOSE");

    teacher.whiteboard.clearModel();
    teacher.whiteboard.sendPPTMessage();
    // If sendPPTMessage had sent anything after the clearing, that message would be the second
    // chat and the marker the third. The msgType of 0 on the last of two shows that it stayed
    // silent.
    teacher.whiteboard.sendMessage(u"marker"_s, 0);
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(11) == 2; }));
    EXPECT_EQ(whiteboardServer.receivedCommand(11).last().json.value("msgType"_L1).toInt(), 0);
}

TEST_F(PPTManagerTest, ReconnectsAndSendsWhatIsOnShowAgain)
{
    Member teacher(address, linktest::teacher());
    connectWhiteboard(teacher);
    auto page = std::make_shared<PPTModel>();
    page->messageBody->fileId = u"page-3"_s;
    // Sending to everyone is also what stores the page for the resend checked below.
    teacher.whiteboard.sendPPTMessageWithModel(page);
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(11) == 1; }));

    whiteboardServer.dropAll();
    // The test does not connect again itself: the second accepted connection is the link's own
    // reconnect, and the second chat comes from linkDidConnect.
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.acceptedConnections() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(11) == 2; }));
    EXPECT_EQ(decodeContent(whiteboardServer.receivedCommand(11).last().json).messagebody().fileid(),
              "page-3");
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.joinedUsers().size() == 1; }));

    // Heartbeat answers keep the link connected.
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.countCommand(13) >= 3; }));
    EXPECT_EQ(teacher.whiteboard.connectStatus(), QVSocketLink::Connected);
    teacher.whiteboard.executeDisconnectServer();
    ASSERT_TRUE(waitUntil([&] { return whiteboardServer.openConnections() == 0; }));
    // After a requested disconnect the link must stay down, so the number of accepted connections
    // is still 2 once this pause is over.
    spin(400ms);
    EXPECT_EQ(whiteboardServer.acceptedConnections(), 2);
    EXPECT_EQ(whiteboardServer.receivedCommand(14).size(), 1);
}
