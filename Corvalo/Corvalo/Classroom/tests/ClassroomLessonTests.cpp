// A lesson played by the stand-in's scripted teacher against the classroom window: the
// commands, the presence frames and a student's forged commands, checked on the window's
// widgets and in the stand-in's records.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "ScriptedLesson.h"

#include <QPushButton>

namespace {

// The second student: it leaves and returns in the presence steps, and it is the sender of the
// forged commands.
const QString kOtherStudent = u"10002"_s;

class ClassroomLesson : public ClassroomWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the scripted lesson is built on *m_messaging; TearDown
        // undoes the two in the opposite order.
        ClassroomWindowTest::SetUp();
        m_lesson = std::make_unique<school::ScriptedLesson>(*m_messaging, kTeacher, kChannel);
    }
    void TearDown() override
    {
        m_lesson.reset();
        ClassroomWindowTest::TearDown();
    }

    // Enters the classroom, opens the window and waits until the courseware link is up and the
    // user's state has been requested. The waits are EXPECTs because an ASSERT needs a void
    // function, so after a failed wait the test still goes on with the returned window.
    QVClassroomViewController &openLesson()
    {
        enterClassroom();
        QVClassroomViewController &window = openWindow();
        EXPECT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
        EXPECT_TRUE(waitForRoute(u"/rest/v1/channel/userState/{id}"_s, 1));
        return window;
    }

    // The notify types the user's client sent, in order.
    QList<int> sentCommands() const
    {
        // Command 101 carries the client's notifications and notifyType tells them apart. The list
        // keeps the order of arrival, which the last check of the lesson test relies on.
        QList<int> types;
        for (const auto &record : m_messaging->receivedCommand(101))
            types.append(record.json.value(u"notifyType"_s).toInt());
        return types;
    }

    QString speakButton() { return controller().speakingArea()->speakButton()->speakTitle(); }

    std::unique_ptr<school::ScriptedLesson> m_lesson;
};

TEST_F(ClassroomLesson, TheScriptedTeacherPlaysALesson)
{
    QVClassroomViewController &window = openLesson();
    // Counted before the lesson starts: waitForRoute takes a running total, so a count taken
    // afterwards could already include the read that is being waited for.
    const int channelReads = int(m_school->requests(u"/rest/v1/channel/{id}"_s).size());
    m_lesson->startLesson();
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/{id}"_s, channelReads + 1));
    ASSERT_TRUE(waitFor([&] { return speakButton() == u"可举手"_s; }));

    // Presence: a student leaves and comes back (with a raised hand: the lists are read again).
    m_lesson->memberLeaves(kOtherStudent);
    // Three members are online at first, so the count drops to 2 here and must be back at 3 after
    // the return.
    ASSERT_TRUE(waitFor([&] { return window.sideListHost()->onlineButton()->text() == u"在线 (2)"_s; }));
    m_lesson->memberArrives(kOtherStudent);
    ASSERT_TRUE(waitFor([&] { return window.sideListHost()->onlineButton()->text() == u"在线 (3)"_s; }));
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/handupUsers/{id}"_s, 2));

    // The user raises a hand; the command comes back from the server and is applied.
    m_lesson->setMode(u"1"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    // Raising the hand only sends a command. Speak type 3 appears once that command has come back,
    // hence the wait instead of a direct check.
    window.speakingArea()->speakButton()->sendAction();
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 3; }));
    EXPECT_TRUE(speakButton().startsWith(u"第"_s));
    // Two hands: the student who came back with one raised, and the user.
    EXPECT_EQ(window.sideListHost()->raiseHand()->text(), u"举手 (2)"_s);

    // On the microphone: the client announces its open microphone.
    m_lesson->upMic(kStudent);
    ASSERT_TRUE(waitFor([&] { return speakButton() == u"正在上麦"_s; }));
    ASSERT_TRUE(waitFor([&] { return sentCommands().contains(10); }));
    EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);

    // Video mode, and the teacher asks for the camera: the user agrees.
    m_lesson->setMode(u"2"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"2"_s; }));
    // Changing the mode must not take the user off the microphone: type 4 from the step before has
    // to survive it.
    EXPECT_EQ(m_app->speakType(), 4);
    m_lesson->inviteCamera(kStudent);
    ASSERT_TRUE(waitFor([&] { return window.warningVC() != nullptr; }));
    EXPECT_EQ(window.warningVC()->titleMessage(), u"老师需要你视频发言，是否同意打开摄像头？"_s);
    window.warningVC()->confirmAction();
    ASSERT_TRUE(waitFor([&] { return sentCommands().contains(24); }));
    ASSERT_TRUE(
        waitFor([&] { return m_app->getUserWithOpenID(kStudent, m_app->liveUsers())->camState == 1; }));

    // Off the microphone.
    m_lesson->downMic(kStudent);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 1; }));
    EXPECT_EQ(speakButton(), u"可举手"_s);
    // Leaving the microphone also has to free the second video slot, which held the user's uid
    // since upMic.
    EXPECT_EQ(window.session().videoModel2()->uid(), u""_s);
    ASSERT_TRUE(waitFor([&] { return sentCommands().contains(11); }));

    // The end of the lesson.
    m_lesson->endLesson();
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 3; }));
    EXPECT_EQ(speakButton(), u"禁止举手"_s);
    EXPECT_EQ(m_app->speakUsers().count(), 0);
    const QList<int> sent = sentCommands();
    // Compares the first position of each type: a list of 5, 10, 24, 11 gives 0 < 1 < 2. Hand,
    // microphone and camera must have been announced in that order.
    EXPECT_EQ(sent.indexOf(5) < sent.indexOf(10) && sent.indexOf(10) < sent.indexOf(24), true) << sent.size();
}

// Another student sends commands that belong to the teacher, and the state each would change is
// compared afterwards: 2 would end the lesson, 8 would put the user on the microphone, 23 would
// switch to mode 3 and 12 would ban the user.
TEST_F(ClassroomLesson, ForgedTeacherCommandsFromAStudentChangeNothing)
{
    QVClassroomViewController &window = openLesson();
    const QString before = speakButton();
    const QString slot2 = window.session().videoModel2()->uid();
    m_lesson->forged(kOtherStudent, 2);
    m_lesson->forged(kOtherStudent, 8, kStudent);
    m_lesson->forged(kOtherStudent, 23, {}, {}, QJsonObject{{u"mode"_s, u"3"_s}});
    m_lesson->forged(kOtherStudent, 12, kStudent);
    // A harmless command after them shows that they were all handled by now.
    m_lesson->forged(kOtherStudent, 5, kOtherStudent);
    ASSERT_TRUE(waitFor(
        [&] { return m_app->getUserWithOpenID(kOtherStudent, m_app->liveUsers())->handupState == 1; }));
    EXPECT_EQ(m_app->channelInfo()->liveState, 2);
    EXPECT_EQ(m_app->channelInfo()->currentMode(), u"2"_s);
    EXPECT_EQ(window.session().videoModel2()->uid(), slot2);
    EXPECT_FALSE(m_app->getUserWithOpenID(kStudent, m_app->speakUsers()));
    // 2 means not banned; a ban would have set 1.
    EXPECT_EQ(m_app->getUserWithOpenID(kStudent, m_app->liveUsers())->banState, 2);
    EXPECT_EQ(speakButton(), before);
}

TEST_F(ClassroomLesson, ASlowMemberRecordStallsNothing)
{
    QVClassroomViewController &window = openLesson();
    m_lesson->memberLeaves(kOtherStudent);
    // The student must be out of the list first, or the later wait for its return would succeed at
    // once on the old entry.
    ASSERT_TRUE(waitFor([&] { return !m_app->getUserWithOpenID(kOtherStudent, m_app->liveUsers()); }));
    school::Fault slow;
    slow.kind = school::Fault::Kind::Delay;
    // The record takes 18 seconds, so the final wait gets 25 instead of the default time.
    slow.delayMs = 18000;
    m_school->setFault(u"/rest/v1/channel/channelUser/{openId}"_s, slow);
    const int authorisations = int(m_school->requests(u"/rest/v1/channelAuth"_s).size());
    const int beats = m_messaging->countCommand(13);
    m_lesson->memberArrives(kOtherStudent);
    // The request is counted when it reaches the school, long before its delayed answer, so the
    // checks that follow run while the record is still pending.
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/channelUser/{openId}"_s, 1));
    // Meanwhile the link keeps reading: heartbeats are answered and commands are applied.
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(13) >= beats + 5; }));
    m_lesson->setMode(u"1"_s);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->currentMode() == u"1"_s; }));
    ASSERT_TRUE(waitFor(
        [&] { return m_app->getUserWithOpenID(kOtherStudent, m_app->liveUsers()) != nullptr; }, 25000));
    // With 3 beats at the start, more than 23 are needed by now: heartbeats must go on through the
    // whole delay and not just at its beginning.
    EXPECT_GT(m_messaging->countCommand(13), beats + 20);
    EXPECT_EQ(m_im->connectStatus(), 1);
    // A stalled link would show up as a mask, a restart or a new authorisation; none of them may
    // have happened.
    EXPECT_EQ(window.maskView(), nullptr);
    EXPECT_FALSE(window.session().isRestarting());
    EXPECT_EQ(int(m_school->requests(u"/rest/v1/channelAuth"_s).size()), authorisations);
}

TEST_F(ClassroomLesson, ABannedStudentStaysBannedWhenARaisedHandArrives)
{
    // The school's speaking list holds the user, banned.
    QJsonObject fixtures = m_school->fixtures();
    QJsonArray channels = fixtures.value(u"channels"_s).toArray();
    QJsonObject first = channels.at(0).toObject();
    QJsonArray speakers = first.value(u"speakUsers"_s).toArray();
    // Banned with the microphone closed. The ban has to take precedence, since micState 2 without
    // a ban would give speak type 5 and not 6.
    speakers.append(QJsonObject{{u"openID"_s, kStudent},
                                {u"realName"_s, u"李小明"_s},
                                {u"userRole"_s, u"2"_s},
                                {u"banState"_s, 1},
                                {u"micState"_s, 2},
                                {u"upMicState"_s, 1},
                                {u"handupState"_s, 2}});
    // Qt's JSON values are copies, so the longer list is put back level by level: speakers into
    // the channel, channel into the array, array into the fixtures. It must be done before
    // openLesson reads them.
    first.insert(u"speakUsers"_s, speakers);
    channels.replace(0, first);
    fixtures.insert(u"channels"_s, channels);
    m_school->setFixtures(fixtures);

    openLesson();
    m_lesson->upMic(kStudent);
    m_lesson->banMic(kStudent);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 6; }));
    ASSERT_TRUE(waitFor([&] { return sentCommands().contains(12); }));
    EXPECT_EQ(speakButton(), u"老师禁麦"_s);

    const int rereads = int(m_school->requests(u"/rest/v1/channel/speakUsers/{id}"_s).size());
    m_lesson->memberLeaves(kOtherStudent);
    m_lesson->memberArrives(kOtherStudent);
    ASSERT_TRUE(waitForRoute(u"/rest/v1/channel/speakUsers/{id}"_s, rereads + 1));
    // The wait above ends when the request arrives, not when its answer is applied. Without this
    // pause the checks could pass on the state from before the re-read.
    QTest::qWait(200);
    EXPECT_EQ(m_app->speakType(), 6);
    EXPECT_EQ(speakButton(), u"老师禁麦"_s);
}

} // namespace
