// The classroom window against the stand-in school: opening, check-in, the mask over a dropped
// link, the failed join and leaving.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/Panels/QVStagePlaceholder.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kUserStateRoute = u"/rest/v1/channel/userState/{id}"_s;

TEST_F(ClassroomWindowTest, EntryOpensTheClassroomJoinsAndChecksInOnce)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    EXPECT_EQ(window.courseTitle()->text(), u"当前课程：日语初级 第3课"_s);
    EXPECT_EQ(window.courseTime()->text(), u"上课时间：2026-12-21 19:00 - 20:00"_s);
    EXPECT_EQ(window.sideListHost()->onlineButton()->text(), u"在线 (3)"_s);
    EXPECT_EQ(window.sideListHost()->raiseHand()->text(), u"举手 (1)"_s);
    // Cloud type 2: thunderboltdynamicmac, and its canvases.
    EXPECT_TRUE(m_av->isYY());
    EXPECT_TRUE(window.session().videoModel1()->thunderCanvas());
    EXPECT_EQ(window.session().videoModel1()->uid(), kTeacher);
    // The media join's success connects the whiteboard link.
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    ASSERT_TRUE(waitForRoute(kUserStateRoute, 1));
    ASSERT_TRUE(waitFor([&] { return window.userStateButton()->text() == u" 已报到"_s; }));
    shoot(u"classroom-live"_s);
    // Hiding and showing again does not check in again.
    window.hide();
    window.show();
    QTest::qWait(200);
    EXPECT_EQ(m_school->requests(kUserStateRoute).size(), 1);
}

TEST_F(ClassroomWindowTest, CheckInComesOneSecondAfterTheFirstAppearance)
{
    realCheckIn = true;
    enterClassroom();
    QElapsedTimer clock;
    clock.start();
    openWindow();
    QTest::qWait(700);
    EXPECT_EQ(m_school->requests(kUserStateRoute).size(), 0);
    ASSERT_TRUE(waitForRoute(kUserStateRoute, 1));
    EXPECT_GE(clock.elapsed(), 1000);
    QTest::qWait(1200);
    EXPECT_EQ(m_school->requests(kUserStateRoute).size(), 1);
}

TEST_F(ClassroomWindowTest, DroppedMessagingLinkMasksUntilTheNextHeartbeatAnswer)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    m_messaging->stop();
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    EXPECT_TRUE(window.maskView()->isVisible());
    EXPECT_EQ(window.session().maskTitle(), u"与服务器的连接已断开，正在重连，请稍后"_s);
    EXPECT_EQ(window.maskView()->geometry(), QRect(0, 40, window.width(), window.height() - 40));
    shoot(u"classroom-mask"_s);
    ASSERT_TRUE(m_messaging->start());
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }, 8000));
    EXPECT_EQ(m_im->connectStatus(), 1);
}

TEST_F(ClassroomWindowTest, FailedJoinWarnsAndReachesTheQuit)
{
    ThunderSimulation::setJoinRoomResult(-1);
    enterClassroom();
    Journal journal;
    FakeSystem system(journal);
    QVClassroomViewController &window = openWindow([&](const QVClassroomServices &services) {
        return QVClassroomServices{services.im, services.ppt,          services.av,    services.requests,
                                   system,      services.reachability, services.sleep, services.timings};
    });
    ASSERT_TRUE(waitFor([&] { return window.lastDialog() != nullptr; }));
    QVWarningViewController *dialog = window.lastDialog();
    EXPECT_EQ(dialog->titleMessage(), u"音视频服务异常。"_s);
    EXPECT_EQ(dialog->message(), u"请联系您的学习管家。"_s);
    EXPECT_TRUE(dialog->isVisible());
    dialog->confirmAction();
    ASSERT_TRUE(waitFor([&] { return journal.count(u"terminate 2"_s) == 1; }));
    EXPECT_NE(m_ppt->connectStatus(), 1);
}

TEST_F(ClassroomWindowTest, LeavingQuitsBothLinksForGoodAndEmptiesTheLists)
{
    enterClassroom();
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    const int accepted = m_messaging->acceptedConnections();
    window.leaveButton()->click();
    EXPECT_EQ(m_app->liveUsers().count() + m_app->handupUsers().count() + m_app->speakUsers().count(), 0);
    EXPECT_FALSE(m_app->isOpened());
    EXPECT_EQ(m_im->connectStatus(), 2);
    EXPECT_EQ(m_ppt->connectStatus(), 2);
    ASSERT_TRUE(waitFor([&] { return m_messaging->countCommand(14) == 1; }));
    EXPECT_EQ(m_messaging->receivedCommand(14).value(0).json.value(u"userid"_s).toVariant().toString(),
              kStudent);
    EXPECT_FALSE(m_av->hasThunderEngine());
    // Well past the reconnect delay nobody connects again.
    QTest::qWait(600);
    EXPECT_EQ(m_messaging->acceptedConnections(), accepted);
    EXPECT_TRUE(window.isHidden());
}

} // namespace
