/*
 * Runs the tile through its life on screen: the tool bar's timer, the pointer, the buttons and a
 * media event that fills the tile by itself. The fixture supplies the signed-in user, the live
 * members and a recording delegate. Tests put a member in the live list, give the tile that id,
 * then show it, since showing refreshes the tile from the list. Before an action, parts are often
 * hidden or shown by hand so that the result can only come from the action under test.
 */
#include "Eventually.h"
#include "QVVideoViewFixture.h"
#include "TimerOrder.h"

#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <QCursor>

#include <optional>

using namespace std::chrono_literals;

// At the real two seconds.
TEST_F(QVVideoViewTest, toolBarShowsOnShowingAndHidesTwoSecondsLater)
{
    // Puts the real timing back and asserts it, because the look at 1500 milliseconds below only
    // means something against a limit of 2000.
    QVTimings::reset();
    ASSERT_EQ(QVTimings::current().videoToolBarDisplay, std::chrono::milliseconds(2000));
    // Signed in as a teacher, so the off-mic button appears on a student's tile too.
    signIn(u"1"_s);
    auto tile = makeTile();
    tile->setOpenID(member(uR"({"openID": "s", "userRole": "2", "camState": 1})"_s)->openID);
    tile->toolView()->hide();
    tile->downMIC()->hide();
    // Away from the pointer: a pointer over the tile holds the tool bar up.
    tile->move(QCursor::pos() + QPoint(50, 50));
    // Still up one and a half seconds after the showing.
    std::optional<bool> hiddenAfterOneAndAHalf;
    // Scheduled before the tile is shown, so the look comes no later than intended relative to the
    // tool bar's own timer.
    timerorder::lookAfter(1500ms, [&] { hiddenAfterOneAndAHalf = tile->toolView()->isHidden(); });
    tile->show();
    EXPECT_FALSE(tile->toolView()->isHidden());
    EXPECT_FALSE(tile->downMIC()->isHidden());
    EXPECT_TRUE(tile->isToolBarTimerActive());
    // The 15 seconds are only a ceiling for slow machines; the wait ends as soon as the bar is
    // hidden.
    ASSERT_EVENTUALLY_WITHIN(tile->toolView()->isHidden(), 15000);
    // An empty optional is not equal to false, so this also fails if the look never ran.
    EXPECT_EQ(hiddenAfterOneAndAHalf, false);
    EXPECT_TRUE(tile->downMIC()->isHidden());

    // Hiding stops the timer.
    tile->show();
    tile->hide();
    EXPECT_FALSE(tile->isToolBarTimerActive());
}

TEST_F(QVVideoViewTest, pointerShowsAndHidesTheToolBarUnlessAbnormal)
{
    auto tile = makeTile();
    tile->setOpenID(member(uR"({"openID": "42", "userRole": "2"})"_s)->openID);
    ASSERT_TRUE(showActive(tile.get()));
    // Showing the tile has already put the bar up and started the timer. Both parts are hidden
    // here so that the enter event has to bring them back.
    tile->toolView()->hide();
    tile->downMIC()->hide();
    sendEnter(tile.get());
    EXPECT_FALSE(tile->toolView()->isHidden());
    EXPECT_FALSE(tile->downMIC()->isHidden()) << "the user's own tile";
    // Entering has cancelled the timer that the showing started.
    EXPECT_FALSE(tile->isToolBarTimerActive());
    sendLeave(tile.get());
    EXPECT_TRUE(tile->toolView()->isHidden());
    EXPECT_TRUE(tile->downMIC()->isHidden());

    m_app->setIsAbnormal(true);
    sendEnter(tile.get());
    EXPECT_TRUE(tile->toolView()->isHidden());
    m_app->setIsAbnormal(false);

    // Another student's tile shows no off-mic button to a student.
    tile->setUserModel(member(uR"({"openID": "s", "userRole": "2"})"_s));
    // The leave event hid both parts and the abnormal enter changed nothing, so this starts from a
    // hidden bar. The member was set directly, and entering does not look the stored id up again.
    sendEnter(tile.get());
    EXPECT_FALSE(tile->toolView()->isHidden());
    EXPECT_TRUE(tile->downMIC()->isHidden());
}

TEST_F(QVVideoViewTest, buttonsReportToTheDelegate)
{
    signIn(u"1"_s);
    auto tile = makeTile();
    tile->setOpenID(member(uR"({"openID": "s", "userRole": "2", "camState": 1, "micState": 1})"_s)->openID);
    ASSERT_TRUE(showActive(tile.get()));
    // Each button is shown first in case the member's state or the timer has hidden it. The
    // presses run in this order, so the delegate's list can be compared as a whole; the off-mic
    // entry has no state because that call passes none.
    for (QVIconButton *button : {tile->MIC(), tile->camera(), tile->changeMax(), tile->downMIC()}) {
        button->show();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_EQ(delegate.calls, (QStringList{u"mic 1 s"_s, u"camera 1 s"_s, u"max 1 s"_s, u"down s"_s}));
}

TEST_F(QVVideoViewTest, hidingButtonTogglesAndAsksTheFacade)
{
    auto tile = makeTile();
    // Starts the button at 1 so that the single press below takes it to 0.
    tile->initCloseOtherCameraBtnState();
    tile->setOpenID(member(uR"({"openID": "s", "userRole": "2", "camState": 1})"_s)->openID);
    ASSERT_TRUE(showActive(tile.get()));
    // The button sits inside the tool bar, so the bar must be up for the press to reach it.
    tile->toolView()->show();
    ASSERT_TRUE(tile->closeOtherCameraBtn()->isEnabled());
    QTest::mouseClick(tile->closeOtherCameraBtn(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tile->getCloseOtherCameraBtnState(), 0);
    EXPECT_EQ(tile->closeOtherCameraBtn()->toolTip(), u"显示该学员摄像头"_s);
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"stopRemoteVideoStream("_s),
              QStringList{u"stopRemoteVideoStream(s, YES)"_s});
    tile->initCloseOtherCameraBtnState();
    EXPECT_EQ(tile->getCloseOtherCameraBtnState(), 1);
}

TEST_F(QVVideoViewTest, mediaEventsSetTheTilesMember)
{
    auto tile = makeTile();
    // The teacher must be in the live list before the event, because the tile takes the name from
    // there.
    member(uR"({"openID": "t", "userRole": "1", "realName": "王老师"})"_s);
    // Declared after the tile, so it is destroyed first and leaves its parent before the tile
    // deletes its children.
    QWidget preview(tile.get());
    auto slot = std::make_shared<QVVideoModel>();
    slot->index = 1;
    slot->backgroudView = tile.get();
    slot->canvas = m_av->makeCanvas(1, &preview);
    slot->setUid(u"t"_s);
    m_av->videoModels().append(slot);
    struct Listener : AVManagerDelegate
    {
        void joinChannelComplete(bool) override {}
        void videoViewHiddenWithVideoModel(const QVVideoSlot &) override { ++shown; }
        void studentSetOthersCamaraStateForUidCallBack(const QString &, const QStringList &, bool) override {}
        int shown = 0;
        WJ::ListenerToken token;
    } listener;
    m_av->addMultiDelegate(&listener, listener.token);
    m_av->thunderEngine();
    // Hidden beforehand, so being visible at the end can only come from the media event. The test
    // never gives the tile an id itself.
    tile->hide();
    ThunderSimulation::remoteVideoPlay(u"t"_s);
    ASSERT_EQ_EVENTUALLY(listener.shown, 1);
    EXPECT_EQ(tile->openID(), u"t"_s);
    EXPECT_EQ(tile->name()->text(), u"王老师"_s);
    EXPECT_FALSE(tile->isHidden());
}
