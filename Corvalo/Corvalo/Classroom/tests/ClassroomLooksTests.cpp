// The classroom window's four looks: before class, live with three video tiles, masked and
// ended. With CORVALO_CLASSROOM_SHOTS set, each is saved as a picture to look at.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/SimulatedRoom.h"

#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(ClassroomWindowTest, LooksBeforeLiveMaskedAndEnded)
{
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
    enterClassroom();
    m_app->channelInfo()->liveState = 1;
    m_app->setAutoOpenCamera(true);
    QVClassroomViewController &window = openWindow();
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    QTest::qWait(100);
    EXPECT_EQ(stage->state(), 1);
    EXPECT_FALSE(stage->icon()->isHidden()) << "the waiting picture";
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"禁止举手"_s);
    EXPECT_TRUE(window.teacherArea()->anchorView()->isHidden());
    shoot(u"1-before-class"_s);

    // The lesson starts; the teacher's video plays, the user goes on the microphone with the
    // camera, and another student's video is enlarged on the stage.
    m_teacher->command(1);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 2; }));
    ThunderSimulation::room().setUser(kTeacher, true, true);
    ThunderSimulation::room().setUser(u"10002"_s, true, true);
    m_teacher->command(24, kTeacher);
    ThunderSimulation::remoteVideoPlay(kTeacher);
    m_teacher->command(8, kStudent);
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 4 || m_app->speakType() == 5; }));
    m_teacher->command(14, u"10002"_s);
    ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid() == u"10002"_s; }));
    ThunderSimulation::remoteVideoPlay(u"10002"_s);
    QTest::qWait(300);
    EXPECT_FALSE(window.speakingArea()->videoView2()->isHidden());
    EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);
    EXPECT_FALSE(stage->backgroundView()->isHidden());
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"正在上麦"_s);
    shoot(u"2-live-three-tiles"_s);

    m_messaging->stop();
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    shoot(u"3-mask"_s);
    ASSERT_TRUE(m_messaging->start());
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }, 8000));

    m_teacher->command(2);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 3; }));
    QTest::qWait(200);
    EXPECT_EQ(stage->state(), 3);
    EXPECT_FALSE(stage->icon()->isHidden()) << "the waiting picture";
    EXPECT_TRUE(stage->backgroundView()->isHidden());
    EXPECT_EQ(m_app->speakUsers().count(), 0);
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"禁止举手"_s);
    shoot(u"4-ended"_s);
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(false);
}

} // namespace
