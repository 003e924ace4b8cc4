/*
 * These tests cover the path from a slot to a picture: a slot carries a canvas of the chosen kit's
 * type, and setRemoteVideoCanvas or a refresh turns it into local or remote view calls. Whether a
 * slot is the user's own depends on user_id, so tests of that case join first. Thunder draws
 * straight into the host and its calls are checked at once. The cloud kit draws into a child
 * render view and works later on the main queue, so its calls are awaited.
 */
#include "AVManagerFixture.h"
#include "Eventually.h"

#include "Corvalo/QVAppManager/AVManager/QVViewPinning.h"

namespace {

// Joins the chosen kit so that user_id is the user's own id, 42.
void joinAs42(AVManagerTest *, AVManager &av, RecordingListener &listener)
{
    // The listener is not cleared first, so the wait accepts one or more reports rather than
    // exactly one.
    av.joinChannel();
    ASSERT_EVENTUALLY(listener.count() >= 1);
}

} // namespace

// Changing a slot's uid must reach the canvas it already holds; otherwise the kit would go on
// drawing the former user.
TEST_F(AVManagerTest, slotUidFollowsIntoTheThunderCanvas)
{
    av().setIsYY(true);
    QWidget host;
    const QVVideoSlot model = slot(1, u"7"_s, &host);
    ASSERT_NE(model->thunderCanvas(), nullptr);
    EXPECT_EQ(model->thunderCanvas()->uid, u"7"_s);
    EXPECT_EQ(model->thunderCanvas()->renderMode, 1);
    EXPECT_EQ(model->thunderCanvas()->view, &host);
    model->setUid(u"8"_s);
    EXPECT_EQ(model->thunderCanvas()->uid, u"8"_s);
}

// The variant returned by makeCanvas holds the type for the kit chosen at the time of the call;
// canvases made earlier keep theirs.
TEST_F(AVManagerTest, canvasKindFollowsTheKitChoice)
{
    QWidget preview;
    av().setIsYY(false);
    const QVVideoCanvas cloud = av().makeCanvas(3, &preview);
    const auto *canvas = std::get_if<std::shared_ptr<CloudRtcCanvas>>(&cloud);
    ASSERT_NE(canvas, nullptr);
    // The place number decides the render mode: place 3 gives 2 here, and place 1 gives 0 further
    // down.
    EXPECT_EQ((*canvas)->renderMode, 2);
    EXPECT_EQ((*canvas)->mirrorMode, 2);
    ASSERT_NE((*canvas)->view, nullptr);
    // The render view stays hidden until there is a picture to show.
    EXPECT_TRUE((*canvas)->view->isHidden());
    EXPECT_EQ((*canvas)->view->parentWidget(), &preview);
    // A second canvas on the same preview reuses its render view.
    const QVVideoCanvas again = av().makeCanvas(1, &preview);
    EXPECT_EQ(std::get<std::shared_ptr<CloudRtcCanvas>>(again)->view, (*canvas)->view);
    EXPECT_EQ(std::get<std::shared_ptr<CloudRtcCanvas>>(again)->renderMode, 0);
    av().setIsYY(true);
    const QVVideoCanvas thunder = av().makeCanvas(1, &preview);
    EXPECT_NE(std::get_if<std::shared_ptr<ThunderVideoCanvas>>(&thunder), nullptr);
}

// The user's own slot gets a local canvas and a preview, another user's a remote canvas. Both end
// with stopRemoteVideoStream(..., NO), which lets the stream through.
TEST_F(AVManagerTest, thunderCanvasRulesWithMirroring)
{
    av().setIsYY(true);
    // Without the join user_id would be empty, and slot 42 would count as somebody else's.
    joinAs42(this, av(), listener);
    QWidget ownHost, otherHost;
    const QVVideoSlot own = slot(2, u"42"_s, &ownHost);
    const QVVideoSlot other = slot(1, u"7"_s, &otherHost);
    const struct
    {
        // Only "1" turns mirroring on (mode 1); unset and "0" both give mode 2. The setting is
        // applied for other users' slots too.
        QVariant caremaPrize;
        QVVideoSlot model;
        QStringList expected;
    } cases[] = {
        {QVariant(),
         own,
         {u"setLocalVideoMirrorMode(2)"_s, u"setLocalVideoCanvas(42, 1)"_s, u"startVideoPreview()"_s,
          u"stopRemoteVideoStream(42, NO)"_s}},
        {u"1"_s,
         own,
         {u"setLocalVideoMirrorMode(1)"_s, u"setLocalVideoCanvas(42, 1)"_s, u"startVideoPreview()"_s,
          u"stopRemoteVideoStream(42, NO)"_s}},
        {u"0"_s,
         other,
         {u"setLocalVideoMirrorMode(2)"_s, u"setRemoteVideoCanvas(7, 1)"_s,
          u"stopRemoteVideoStream(7, NO)"_s}},
    };
    for (const auto &c : cases) {
        defaults().setValue(u"CaremaPrize"_s, c.caremaPrize);
        clearJournals();
        av().setRemoteVideoCanvas(c.model);
        EXPECT_EQ(thunderCalls(), c.expected) << c.caremaPrize.toString().toStdString();
    }
    // An unusable slot: no user, or no slot at all.
    other->setUid(u" "_s);
    clearJournals();
    av().setRemoteVideoCanvas(other);
    av().setRemoteVideoCanvas(nullptr);
    EXPECT_TRUE(thunderCalls().isEmpty());
}

// Follows the user's own cloud slot through its first display, which must also publish, and a
// refresh, which must not publish again.
TEST_F(AVManagerTest, cloudOwnSlotMirrorsPublishesAndShowsItsNewView)
{
    useCredentials();
    joinAs42(this, av(), listener);
    QWidget host;
    host.resize(320, 180);
    // Gives the host a topmost child, so the stacking of the render view can be checked.
    QWidget controls(&host);
    const QVVideoSlot own = slot(2, u"42"_s, &host);
    // The later refresh looks the slot up in this list by uid.
    av().videoModels().append(own);
    defaults().setValue(u"CaremaPrize"_s, u"1"_s);
    clearJournals();
    av().setRemoteVideoCanvas(own);
    EXPECT_TRUE(cloudCalls().isEmpty()) << "the view work runs on the main queue";
    // publish() ends the sequence, so once it is there the full journal can be compared.
    ASSERT_EVENTUALLY(CloudRtcSimulation::journal().entriesStartingWith(u"publish()"_s).size() == 1);
    EXPECT_EQ(cloudCalls(), (QStringList{u"setLocalViewConfig(view, 0, 1)"_s,
                                         u"setVideoEncoderConfiguration(mirrorMode=1)"_s,
                                         u"isLocalVideoStreamPublished()"_s, u"startPreview()"_s,
                                         u"publishLocalVideoStream(YES)"_s, u"publish()"_s}));
    const auto canvas = own->cloudCanvas();
    ASSERT_NE(canvas->view, nullptr);
    EXPECT_EQ(canvas->view->parentWidget(), &host);
    // The render view sits just below the host's topmost child, over the whole host.
    const QObjectList children = host.children();
    // Qt keeps children in stacking order, last on top, so one index lower means directly beneath
    // the controls.
    EXPECT_EQ(children.indexOf(canvas->view), children.indexOf(&controls) - 1);
    EXPECT_EQ(canvas->view->geometry(), host.rect());
    // The host itself is never shown, so isVisible() would be false; isVisibleTo asks whether the
    // view would appear along with its host.
    ASSERT_EVENTUALLY(canvas->view->isVisibleTo(&host));

    // Without the mirror the sent picture is not mirrored; publishing is already on.
    defaults().setValue(u"CaremaPrize"_s, u"0"_s);
    clearJournals();
    av().refreshVideoWithModel(own);
    // Three calls and no more: the stream is found to be published, so preview and publishing are
    // not started again.
    ASSERT_EQ_EVENTUALLY(cloudCalls().size(), 3);
    EXPECT_EQ(cloudCalls(), (QStringList{u"setLocalViewConfig(view, 0, 2)"_s,
                                         u"setVideoEncoderConfiguration(mirrorMode=0)"_s,
                                         u"isLocalVideoStreamPublished()"_s}));
}

// Each refresh installs a new render view and must dispose of the one before it.
TEST_F(AVManagerTest, cloudRefreshReplacesTheRenderViewInsteadOfPilingUp)
{
    useCredentials();
    joinAs42(this, av(), listener);
    QWidget host;
    const QVVideoSlot other = slot(3, u"7"_s, &host);
    av().videoModels().append(other);
    for (int i = 0; i < 3; ++i) {
        clearJournals();
        av().refreshVideoWithUID(u"7"_s);
        ASSERT_EQ_EVENTUALLY(cloudCalls().size(), 1);
        EXPECT_EQ(cloudCalls().first(), u"setRemoteViewConfig(view, 2, 2, 7)"_s);
        settle(5);
    }
    // Widgets given to deleteLater remain children until this event is delivered, so without it
    // replaced views would still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.findChildren<CloudRtcRenderView *>().size(), 1);
    EXPECT_TRUE(other->cloudCanvas()->view->isVisibleTo(&host));
}

// A canvas with no view, or with mirror mode 0, is refused before any kit call is made.
TEST_F(AVManagerTest, cloudCanvasWithoutAViewIsOnlyLogged)
{
    useCredentials();
    av().engine();
    QWidget host;
    const QVVideoSlot broken = slot(1, u"7"_s, &host);
    delete broken->cloudCanvas()->view.data();
    // Made after the deletion on purpose: canvases on one host share a render view, so an earlier
    // one would have lost its view as well.
    const QVVideoSlot badMirror = slot(1, u"8"_s, &host);
    badMirror->cloudCanvas()->mirrorMode = 0;
    clearJournals();
    av().setRemoteVideoCanvas(broken);
    av().setRemoteVideoCanvas(badMirror);
    settle();
    EXPECT_TRUE(cloudCalls().isEmpty());
    // The refusal comes before the view is shown, so nothing is half applied.
    EXPECT_TRUE(badMirror->cloudCanvas()->view->isHidden());
}

// A refresh uses the model passed in only for its uid; the slot drawn is the one in videoModels.
TEST_F(AVManagerTest, refreshFindsTheListedSlotByUid)
{
    av().setIsYY(true);
    av().thunderEngine();
    QWidget a, b;
    const QVVideoSlot listed = slot(1, u"7"_s, &a);
    av().videoModels().append(listed);
    const QVVideoSlot unlisted = slot(2, u"7"_s, &b);
    clearJournals();
    av().refreshVideoWithModel(unlisted);
    // The first call sets the mirror mode, so the canvas call is the second entry.
    EXPECT_EQ(thunderCalls().mid(1, 1), QStringList{u"setRemoteVideoCanvas(7, 1)"_s});
    // The listed slot's canvas was used: its view is the first host.
    EXPECT_EQ(listed->thunderCanvas()->view, &a);

    // A null uid, a blank one and one that no slot has are all ignored.
    for (const QString &uid : {QString(), u"  "_s, u"99"_s}) {
        clearJournals();
        av().refreshVideoWithUID(uid);
        EXPECT_TRUE(thunderCalls().isEmpty()) << uid.toStdString();
    }
}

// Stopping ends the preview first and then the sending, on either kit.
TEST_F(AVManagerTest, stoppingTheLocalVideoPerKit)
{
    av().setIsYY(true);
    av().thunderEngine();
    clearJournals();
    av().stopLocalVideoStream();
    EXPECT_EQ(thunderCalls(), (QStringList{u"stopVideoPreview()"_s, u"stopLocalVideoStream(YES)"_s}));

    av().setIsYY(false);
    useCredentials();
    joinAs42(this, av(), listener);
    QWidget host;
    const QVVideoSlot own = slot(2, u"42"_s, &host);
    av().videoModels().append(own);
    av().setRemoteVideoCanvas(own);
    // The view must be visible first, or finding it hidden afterwards would prove nothing.
    ASSERT_EVENTUALLY(own->cloudCanvas()->view->isVisibleTo(&host));
    clearJournals();
    av().stopLocalVideoStream();
    // Checked without waiting: the view is hidden before stopLocalVideoStream returns.
    EXPECT_TRUE(own->cloudCanvas()->view->isHidden());
    // The stream is published at this point, so it is switched off, and publish() then puts the
    // change into effect.
    EXPECT_EQ(cloudCalls(), (QStringList{u"stopPreview()"_s, u"isLocalVideoStreamPublished()"_s,
                                         u"publishLocalVideoStream(NO)"_s, u"publish()"_s}));
}

TEST_F(AVManagerTest, pinnedViewFollowsItsHost)
{
    QWidget host;
    host.resize(100, 50);
    QWidget top(&host);
    // The view becomes a child of host although it lives on the stack. It is declared after host
    // and so destroyed first; in the reverse order host would try to delete it.
    QWidget view;
    QVViewPinning::insertBelowLastSubview(&view, &host);
    // Pinning receives only the view and finds the host through its parent, so insertion has to
    // come first.
    QVViewPinning::pinToEdges(&view);
    EXPECT_EQ(host.children().indexOf(&view), host.children().indexOf(&top) - 1);
    host.resize(300, 120);
    // Qt holds back the resize event of a hidden widget until it is shown, so the geometry is read
    // after show().
    host.show();
    EXPECT_EQ(view.geometry(), QRect(0, 0, 300, 120));
    host.resize(200, 90);
    EXPECT_EQ(view.geometry(), QRect(0, 0, 200, 90));
}
