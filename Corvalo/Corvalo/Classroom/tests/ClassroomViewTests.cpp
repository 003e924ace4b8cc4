// The window's redraws over a session with fakes: the speaking area, the teacher's switch, the
// tabs, the flower button, the tips, the courseware button and the recording pop-up.
#include "ClassroomFakes.h"
#include "TimerOrder.h"

#include "Corvalo/Classroom/Controls/QVClassroomControlsPanel.h"
#include "Corvalo/Classroom/Controls/QVSpeakButton.h"
#include "Corvalo/Classroom/Controls/QVSpeakUsersListView.h"
#include "Corvalo/Classroom/Panels/QVClassroomSideListHost.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/Panels/QVClassroomTeacherArea.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"
#include "Corvalo/CustomView/QVTipView/QVTipView.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QEnterEvent>
#include <QPushButton>

namespace {

// Adds a real window to the session fixture. The window is made at the first call of window(), so
// a test can set role, mode and speakers first and see them in the first drawing.
class ClassroomView : public SessionTest
{
public:
    // The long delay keeps the check-in from running during these short tests. The restart test
    // relies on it when it expects no userState request.
    ClassroomView() { checkInDelay = 10s; }

    // Later calls return the same window. The calls recorded while it is first shown, the media
    // join among them, are dropped, so a test sees in the journal what happens afterwards.
    QVClassroomViewController &window()
    {
        if (!m_window) {
            m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"images"_s));
            m_window = std::make_unique<QVClassroomViewController>(
                QVClassroomViewController::Dependencies{app(), services(), *m_av, *m_loader});
            m_window->show();
            journal.take();
        }
        return *m_window;
    }
    ~ClassroomView() override
    {
        // The window goes first because it works with the slots, and the slots are cleared while
        // the base fixture that holds them still exists.
        m_window.reset();
        m_av->videoModels().clear();
    }
    QString speakTitle() { return window().speakingArea()->speakButton()->speakTitle(); }

    // The loader is declared before the window and so is destroyed after it, which keeps the
    // loader handed to the window valid for the window's whole life.
    std::unique_ptr<QVImageLoader> m_loader;
    std::unique_ptr<QVClassroomViewController> m_window;
};

// Two speakers are added, the other student first. In video mode the tile shows that first one
// while the label counts both, and in audio mode the list shows both and the tile is hidden.
TEST_F(ClassroomView, SpeakingAreaShowsTheFirstSpeakerInVideoModeAndTheListOtherwise)
{
    channel().setCurrentMode(u"2"_s);
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kUser, app().liveUsers()));
    QVClassroomSpeakingArea *area = window().speakingArea();
    EXPECT_EQ(area->speakLable()->text(), u"正在发言( 2 )"_s);
    EXPECT_FALSE(area->videoView2()->isHidden());
    EXPECT_EQ(area->videoView2()->openID(), kOther);
    EXPECT_TRUE(area->speakUsersListView()->isHidden());

    // The teacher closes speaking after video speaking: the tile and list keep what they showed.
    window().session().setHistoryMode(u"2"_s);
    channel().setCurrentMode(u"3"_s);
    window().updateSpeak();
    EXPECT_FALSE(area->videoView2()->isHidden());
    EXPECT_EQ(speakTitle(), u"禁止举手"_s);
    // The redraw writes the unavailable type back into the app and does not just draw it.
    EXPECT_EQ(app().speakType(), -1);

    channel().setCurrentMode(u"1"_s);
    // The -1 written by the last redraw has to be replaced by hand, or the button would go on
    // showing 禁止举手 although the mode allows speaking again.
    app().setSpeakType(1);
    window().updateSpeak();
    EXPECT_TRUE(area->videoView2()->isHidden());
    EXPECT_FALSE(area->speakUsersListView()->isHidden());
    EXPECT_EQ(area->speakUsersListView()->count(), 2);
    EXPECT_EQ(speakTitle(), u"可举手"_s);

    // A watched lesson never lets anyone raise a hand.
    channel().liveType = 2;
    app().setSpeakType(4);
    window().updateSpeak();
    EXPECT_EQ(speakTitle(), u"禁止举手"_s);
    EXPECT_EQ(app().speakType(), -1);
}

// The teacher is added first and is still passed over for the tile, which goes to the first
// speaker who is a student.
TEST_F(ClassroomView, TheSpeakerTileIsAStudentsAndWithOnlyTheTeacherSpeakingTheListShows)
{
    channel().setCurrentMode(u"2"_s);
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kTeacher, app().liveUsers()));
    app().addSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    QVClassroomSpeakingArea *area = window().speakingArea();
    EXPECT_FALSE(area->videoView2()->isHidden());
    EXPECT_EQ(area->videoView2()->openID(), kOther);

    // The student leaves the microphone: the teacher, who has a tile of their own, is not shown twice.
    app().removeSpeakUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    window().updateSpeak();
    // The teacher still counts as a speaker in the label and in the list; it is the tile alone
    // that leaves the teacher out.
    EXPECT_EQ(area->speakLable()->text(), u"正在发言( 1 )"_s);
    EXPECT_TRUE(area->videoView2()->isHidden());
    EXPECT_FALSE(area->speakUsersListView()->isHidden());
    EXPECT_EQ(area->speakUsersListView()->count(), 1);
}

// The role is set before the window exists, so the switch is already there in the first drawing.
TEST_F(ClassroomView, TeachersModeSwitchAndTheTabs)
{
    app().setUserRole(u"1"_s);
    QVPopUpButton *mode = window().speakingArea()->popUpButton();
    EXPECT_FALSE(mode->isHidden());
    EXPECT_EQ(mode->itemText(0), u"音频发言中"_s);
    EXPECT_TRUE(mode->isOK());
    // The mode is still 1, but outside a live lesson the switch offers 开启发言, turns grey and cannot
    // be used.
    channel().liveState = 3;
    window().updateSpeak();
    EXPECT_EQ(mode->itemText(0), u"开启发言"_s);
    EXPECT_FALSE(mode->isOK());
    EXPECT_EQ(mode->titleColor(), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(mode->backgroundColor(), QColor(0xF4, 0xF4, 0xF4));

    app().addHandupUsersWithModel(app().getUserWithOpenID(kOther, app().liveUsers()));
    window().updateListCount();
    // The online count covers the three members of the fixture's live list. The raised hand adds
    // to the second tab and does not take the student out of the first.
    EXPECT_EQ(window().sideListHost()->onlineButton()->text(), u"在线 (3)"_s);
    EXPECT_EQ(window().sideListHost()->raiseHand()->text(), u"举手 (1)"_s);
    window().sideListHost()->raiseHand()->clicked();
    EXPECT_EQ(app().listType(), 2);
    EXPECT_EQ(window().sideListHost()->raiseHand()->property("tag").toInt(), 502);
}

TEST_F(ClassroomView, FlowerButtonTipsAndTheCoursewareButton)
{
    auto *controls = dynamic_cast<QVClassroomControlsPanel *>(window().controls());
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->sendGiftBtn()->isHidden());
    // The flower button follows the live state in both directions: 3 hides it and going back to 2
    // shows it again at the next updateUI.
    channel().liveState = 3;
    window().updateUI();
    EXPECT_TRUE(controls->sendGiftBtn()->isHidden());
    channel().liveState = 2;
    window().updateUI();
    EXPECT_FALSE(controls->sendGiftBtn()->isHidden());
    EXPECT_FALSE(window().showOrHidePPTButton()->isEnabled());
    EXPECT_TRUE(window().showOrHidePPTButton()->onImage().isNull());

    window().showTipText(u"一"_s);
    // The guarded pointer becomes null when the first tip is destroyed, so it can tell a removed
    // tip from one that is merely hidden.
    QPointer<QVTipView> first = window().tipView();
    window().showTipText(u"二"_s);
    // A widget given to deleteLater lives until its deferred delete event is delivered, so that
    // event is sent here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window().tipView()->tipText(), u"二"_s);

    // "Restart" redraws without joining again or checking in.
    app().addLiveUsersWithModel(member(u"1009"_s, u"2"_s, u"新"_s));
    NotificationCenter::defaultCenter().post(u"Restart"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(window().sideListHost()->onlineButton()->text(), u"在线 (4)"_s);
    EXPECT_FALSE(journal.entries.contains(u"av.join"_s));
    EXPECT_EQ(requests.waiting(u"userState 77"_s), 0);
}

// Microphone state 2 gives the closed picture. A teacher who is missing from the live list gets
// the speaking picture again, and the card stays up as long as the lesson is live.
TEST_F(ClassroomView, TeachersCardShowsTheSpeakingPictureWhileTheMicrophoneIsOpen)
{
    QVClassroomTeacherArea *teacher = window().teacherArea();
    EXPECT_FALSE(teacher->anchorView()->isHidden());
    EXPECT_EQ(teacher->avatarMicImage(), u"老师_Gif"_s);
    app().getUserWithOpenID(kTeacher, app().liveUsers())->micState = 2;
    window().updateAnchorView();
    EXPECT_EQ(teacher->avatarMicImage(), u"MIC_老师_关"_s);
    app().removeLiveUsersWithOpenID(kTeacher);
    window().updateAnchorView();
    EXPECT_EQ(teacher->avatarMicImage(), u"老师_Gif"_s);
    channel().liveState = 3;
    window().updateAnchorView();
    EXPECT_TRUE(teacher->anchorView()->isHidden());
}

// Being open is read from the parent: the pop-up is a child of the window while open and has no
// parent once closed.
TEST_F(ClassroomView, RecordingPopUpOpensOverTheRecordButtonAndLingers)
{
    QVPopView *pop = window().popView();
    EXPECT_FALSE(pop->btn1()->isEnabled());
    window().recordButtonEntered();
    EXPECT_EQ(pop->parentWidget(), &window());
    EXPECT_EQ(pop->size(), QSize(90, 60));
    EXPECT_EQ(pop->y(), 35);
    EXPECT_TRUE(pop->btn1()->isEnabled());
    EXPECT_TRUE(pop->btn2()->isEnabled());

    // The pointer reaches the pop-up within 0.3 s: it stays; leaving it closes it.
    window().recordButtonExited();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(pop, &enter);
    ASSERT_TRUE(timerorder::passTimers(30ms));
    EXPECT_EQ(pop->parentWidget(), &window());
    QEvent leave(QEvent::Leave);
    // Leaving the pop-up itself closes it at once, so no timer has to pass before the parent is
    // checked.
    QCoreApplication::sendEvent(pop, &leave);
    EXPECT_EQ(pop->parentWidget(), nullptr);
    EXPECT_FALSE(pop->mouseIsOn());

    // Leaving the record button for good closes it; a button closes it without a delegate.
    window().recordButtonEntered();
    window().recordButtonExited();
    ASSERT_TRUE(timerorder::passTimers(30ms));
    EXPECT_EQ(pop->parentWidget(), nullptr);
    window().recordButtonEntered();
    // The pop-up closes itself after a button is used, so it must manage without a delegate to
    // tell.
    pop->setDelegate(nullptr);
    pop->localAction();
    EXPECT_EQ(pop->parentWidget(), nullptr);

    QVRecordTimeView badge;
    badge.setTitle(u"00:12"_s);
    EXPECT_EQ(badge.timeButton()->text(), u"00:12"_s);
}

} // namespace

namespace {

TEST_F(ClassroomView, UrlLaunchForTheOpenClassroomReconnects)
{
    // The call goes through the receiver interface, the way launch parameters reach whichever
    // object is registered for them. The open classroom answers with a mask and one new
    // authorisation request instead of opening a second classroom.
    QVLaunchParametersReceiver *receiver = &window();
    receiver->launchParametersArrived();
    EXPECT_TRUE(window().session().maskUp());
    EXPECT_EQ(window().session().maskTitle(), u"正在重连教室"_s);
    ASSERT_NE(window().maskView(), nullptr);
    EXPECT_EQ(requests.waiting(u"loginAuth"_s), 1);
}

} // namespace
