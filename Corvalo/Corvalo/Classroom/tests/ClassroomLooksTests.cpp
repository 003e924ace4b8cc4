// The classroom window's four looks: before class, live with three video tiles, masked and
// ended. With CORVALO_CLASSROOM_SHOTS set, each is saved as a picture to look at.
#include "ClassroomWindowFixture.h"

#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/Stage/QVShowView.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/SimulatedRoom.h"
#include "LogCapture.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>

namespace {

// The pixels of a region that differ clearly from the colour at its top left corner.
int drawnPixels(const QImage &image, const QRect &region)
{
    // The corner pixel serves as the background, so a region must start on a spot the picture
    // leaves empty.
    const QColor background = image.pixelColor(region.topLeft());
    int drawn = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are summed first and then compared with 60, and the
            // result adds 0 or 1. On white, (235, 235, 235) sums to exactly 60 and is not counted;
            // (234, 235, 235) gives 61 and is.
            drawn += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                         std::abs(c.blue() - background.blue()) >
                     60;
        }
    return drawn;
}

QByteArray digest(const QImage &image)
{
    // Covers the raw pixel buffer but not the size or format, so digests are compared only between
    // crops of the same rectangle.
    return QCryptographicHash::hash(QByteArrayView(image.constBits(), image.sizeInBytes()),
                                    QCryptographicHash::Md5);
}

TEST_F(ClassroomWindowTest, SpeakButtonAndTitleBarButtonsDrawTheirPictures)
{
    // Capturing starts before the window exists, so that messages about missing pictures are
    // caught while it is being built too.
    LogCapture log(4096);
    enterClassroom();
    m_app->channelInfo()->liveState = 2;
    QVClassroomViewController &window = openWindow();
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    QVSpeakButton *button = window.speakingArea()->speakButton();
    // Centred vertically, 14 being half of 28: a button 40 high gives rows 6 to 33. Horizontally
    // it covers columns 4 to 35.
    const QRect picture(QPoint(4, button->height() / 2 - 14), QSize(32, 28));
    QSet<QByteArray> looks;
    struct State
    {
        qint64 speakType;
        const char *image;
    };
    // Pairs each speak type with the name of the picture it must select.
    for (const State &state : {State{1, "可举手"}, State{3, "正在举手"}, State{4, "上麦按钮Gif"},
                               State{5, "正在上麦未打开"}, State{6, "禁麦"}, State{2, "禁止举手"}}) {
        SCOPED_TRACE(state.image);
        m_app->setSpeakType(state.speakType);
        // The type is set directly on the model here, so the redraw is asked for explicitly before
        // the button is grabbed.
        window.updateSpeak();
        // The name alone doesn't prove that a picture was found and painted, so the pixels are
        // counted as well: more than 40 of the 896 in the rectangle.
        EXPECT_EQ(button->speakImage(), QString::fromUtf8(state.image));
        const QImage shot = button->grab().toImage();
        EXPECT_GT(drawnPixels(shot, picture), 40);
        // The title keeps its own room right of the picture.
        EXPECT_GE(button->titleTextField()->x(), picture.right());
        // A set keeps equal digests once, so two states drawn alike would leave fewer than 6
        // entries.
        looks.insert(digest(shot.copy(picture)));
        shoot(u"speak-button-"_s + QString::fromUtf8(state.image), button);
    }
    EXPECT_EQ(looks.size(), 6) << "each state has its own picture";

    // The device check's button shows its picture at once, in the window; the others when shown.
    const QImage whole = window.grab().toImage();
    shoot(u"title-bar"_s, window.testButton()->parentWidget());
    QVCustomChangeImageButton *test = window.testButton();
    // The picture was grabbed from the whole window, so the button's origin is mapped into window
    // coordinates first.
    EXPECT_GT(drawnPixels(whole, QRect(test->mapTo(&window, QPoint(0, 0)), test->size())), 30);
    for (QVCustomChangeImageButton *titleButton :
         {window.testButton(), window.recordButton(), window.uploadButton()})
        for (const QPixmap &image : {titleButton->onImage(), titleButton->onHoverImage(),
                                     titleButton->offImage(), titleButton->offHoverImage()}) {
            // Stops the test here, since a null picture has no pixels to sample below.
            ASSERT_FALSE(image.isNull());
            EXPECT_GT(drawnPixels(image.toImage(), image.rect().adjusted(0, 0, -1, -1)), 30);
        }
    EXPECT_EQ(log.messages().filter(u"picture not found"_s), QStringList());
}

// Takes one window through a whole lesson, each look starting from the state the one before left
// behind. Every look is waited for before its picture is saved, so that no half-updated window is
// captured.
TEST_F(ClassroomWindowTest, LooksBeforeLiveMaskedAndEnded)
{
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
    enterClassroom();
    // Set before the window opens, so that its first look is already the one before class.
    m_app->channelInfo()->liveState = 1;
    m_app->setAutoOpenCamera(true);
    QVClassroomViewController &window = openWindow();
    // The stage comes through a more general type; the cast reaches the state, icon and background
    // that the checks need.
    auto *stage = dynamic_cast<QVShowView *>(window.stage());
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(waitFor([&] { return m_ppt->connectStatus() == 1; }));
    EXPECT_TRUE(waitFor([&] {
        return stage->state() == 1 && !stage->icon()->isHidden() &&
               window.speakingArea()->speakButton()->speakTitle() == u"禁止举手"_s &&
               window.teacherArea()->anchorView()->isHidden();
    }));
    // Repeats the parts of the combined wait one by one: the wait reports only that something was
    // missing, these show which part.
    EXPECT_EQ(stage->state(), 1);
    EXPECT_FALSE(stage->icon()->isHidden()) << "the waiting picture";
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"禁止举手"_s);
    EXPECT_TRUE(window.teacherArea()->anchorView()->isHidden());
    shoot(u"1-before-class"_s);

    // The lesson starts; the teacher's video plays, the user goes on the microphone with the
    // camera, and another student's video is enlarged on the stage.
    m_teacher->command(1);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 2; }));
    // The simulated room is told about both users before their videos are reported as playing.
    ThunderSimulation::room().setUser(kTeacher, true, true);
    ThunderSimulation::room().setUser(u"10002"_s, true, true);
    m_teacher->command(24, kTeacher);
    ThunderSimulation::remoteVideoPlay(kTeacher);
    m_teacher->command(8, kStudent);
    // Both types mean on the microphone, 4 with it open and 5 with it not open yet; which one is
    // seen first depends on timing.
    ASSERT_TRUE(waitFor([&] { return m_app->speakType() == 4 || m_app->speakType() == 5; }));
    m_teacher->command(14, u"10002"_s);
    // The enlarged student has to occupy the third slot before its video is reported as playing.
    ASSERT_TRUE(waitFor([&] { return window.session().videoModel3()->uid() == u"10002"_s; }));
    ThunderSimulation::remoteVideoPlay(u"10002"_s);
    EXPECT_TRUE(waitFor([&] {
        return !window.speakingArea()->videoView2()->isHidden() &&
               window.session().videoModel2()->uid() == kStudent && !stage->backgroundView()->isHidden() &&
               window.speakingArea()->speakButton()->speakTitle() == u"正在上麦"_s;
    }));
    EXPECT_FALSE(window.speakingArea()->videoView2()->isHidden());
    EXPECT_EQ(window.session().videoModel2()->uid(), kStudent);
    EXPECT_FALSE(stage->backgroundView()->isHidden());
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"正在上麦"_s);
    shoot(u"2-live-three-tiles"_s);

    m_messaging->stop();
    ASSERT_TRUE(waitFor([&] { return window.maskView() != nullptr; }));
    shoot(u"3-mask"_s);
    ASSERT_TRUE(m_messaging->start());
    // The mask goes only after the client has connected again by itself, so this wait is given 8
    // seconds. The command that ends the lesson needs that link.
    ASSERT_TRUE(waitFor([&] { return window.maskView() == nullptr; }, 8000));

    m_teacher->command(2);
    ASSERT_TRUE(waitFor([&] { return m_app->channelInfo()->liveState == 3; }));
    // Ending has to undo the live look: the waiting picture returns, the enlarged video goes and
    // the speaking list is emptied.
    EXPECT_TRUE(waitFor([&] {
        return stage->state() == 3 && !stage->icon()->isHidden() && stage->backgroundView()->isHidden() &&
               m_app->speakUsers().count() == 0 &&
               window.speakingArea()->speakButton()->speakTitle() == u"禁止举手"_s;
    }));
    EXPECT_EQ(stage->state(), 3);
    EXPECT_FALSE(stage->icon()->isHidden()) << "the waiting picture";
    EXPECT_TRUE(stage->backgroundView()->isHidden());
    EXPECT_EQ(m_app->speakUsers().count(), 0);
    EXPECT_EQ(window.speakingArea()->speakButton()->speakTitle(), u"禁止举手"_s);
    shoot(u"4-ended"_s);
    // The switch is static and outlives this test, so it is turned back for the tests that follow
    // in the same process.
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(false);
}

} // namespace
