/*
 * Each test raises a kit callback through ThunderSimulation or CloudRtcSimulation and checks what
 * AVManager makes of it: the listener report, the thread it arrives on, host widget visibility and
 * the calls sent back to the kit. setIsYY picks the kit, and the engine must exist before a
 * callback is raised. Reports arrive later, so expected ones are awaited, while expected silence
 * is checked after settle(). Journals and the listener accumulate, so tests clear them where
 * earlier calls would blur the result.
 */
#include "AVManagerFixture.h"
#include "Eventually.h"

namespace {

// Tiles record the user they were told to show in shownOpenID; the stage is a plain widget, so
// only its visibility can be checked.
struct Hosts
{
    FakeTile tile1;
    FakeTile tile2;
    QWidget stage;
};

} // namespace

class AVManagerEventTest : public AVManagerTest
{
protected:
    // Three listed slots: the teacher "t" in 1, a student "s" in 2, the enlarged "s" in 3.
    void listSlots(const QString &uid1 = u"t"_s, const QString &uid2 = u"s"_s, const QString &uid3 = u"s"_s)
    {
        // Assignment replaces the whole list, so a repeated call starts afresh. By default "s"
        // sits in slots 2 and 3, which lets a test tell a handler that stops at the first match
        // from one that takes them all.
        av().videoModels() = {slot(1, uid1, &hosts.tile1), slot(2, uid2, &hosts.tile2),
                              slot(3, uid3, &hosts.stage)};
        // Every host starts hidden, also when a test lists the slots again, so a host found
        // visible later was shown after this point.
        for (QWidget *host :
             {static_cast<QWidget *>(&hosts.tile1), static_cast<QWidget *>(&hosts.tile2), &hosts.stage})
            host->hide();
        // The anchorID is what marks "t" as the teacher.
        auto channel = std::make_shared<QVChannelModel>();
        channel->anchorID = u"t"_s;
        app().setChannelInfo(channel);
    }
    // The index is zero-based while slots count from 1: listed(1) is slot 2.
    QVVideoSlot listed(int i) { return av().videoModels().at(i); }

    // The slots are built on pointers to these widgets, so they live in the fixture and not inside
    // listSlots.
    Hosts hosts;
};

// A stopped video hides its host and a playing one shows it, each with one report for the slot
// concerned.
TEST_F(AVManagerEventTest, thunderRemoteVideoReports)
{
    av().setIsYY(true);
    av().thunderEngine();
    listSlots();
    hosts.tile2.show();

    // A user in no slot must cause no report. Nothing can be awaited here, so settle() gives a
    // wrong report time to arrive.
    ThunderSimulation::remoteVideoStopped(u"nobody"_s, true);
    settle();
    EXPECT_EQ(listener.count(), 0);

    ThunderSimulation::remoteVideoStopped(u"s"_s, true);
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    // "s" is also in slot 3, yet only slot 2 is reported: the search ends at the first match.
    EXPECT_EQ(listener.names(), QStringList{u"video 2"_s});
    EXPECT_TRUE(hosts.tile2.isHidden());

    ThunderSimulation::remoteVideoPlay(u"t"_s);
    ASSERT_EQ_EVENTUALLY(listener.count(), 2);
    EXPECT_EQ(listener.names().last(), u"video 1"_s);
    EXPECT_FALSE(hosts.tile1.isHidden());
    EXPECT_EQ(hosts.tile1.shownOpenID, u"t"_s);
    // Listeners touch widgets, so both reports must arrive on the test's own thread.
    for (const auto &call : listener.taken())
        EXPECT_EQ(call.thread, QThread::currentThread());
}

// The first resumed video sets isFirstPacket and refreshes that user's canvas; once the flag is
// set, later resumes leave the canvases alone.
TEST_F(AVManagerEventTest, onlyTheFirstThunderVideoResumeRefreshes)
{
    av().setIsYY(true);
    av().thunderEngine();
    listSlots();
    clearJournals();
    ThunderSimulation::remoteVideoStopped(u"t"_s, false);
    ASSERT_EVENTUALLY(av().isFirstPacket());
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"setRemoteVideoCanvas("_s),
              QStringList{u"setRemoteVideoCanvas(t, 1)"_s});
    // A different user is resumed on purpose: the flag counts for the whole manager, not per user,
    // so "s" gets no canvas call either.
    ThunderSimulation::remoteVideoStopped(u"s"_s, false);
    settle();
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"setRemoteVideoCanvas("_s).size(), 1);
    EXPECT_EQ(listener.count(), 0);
}

// Two local statuses are raised but just one stopLocalVideoStream(NO) is expected, so one of them
// must leave the kit alone. Neither reaches the listener, whose single report is the test level.
TEST_F(AVManagerEventTest, thunderLocalStatusAndTestLevel)
{
    av().setIsYY(true);
    av().thunderEngine();
    clearJournals();
    ThunderSimulation::localVideoStatusChanged(1, 0);
    ThunderSimulation::localVideoStatusChanged(2, 0);
    ThunderSimulation::inputDeviceTestVolume(9);
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    EXPECT_EQ(listener.names(), QStringList{u"level 9"_s});
    EXPECT_EQ(listener.taken().front().thread, QThread::currentThread());
    EXPECT_EQ(thunderCalls(), QStringList{u"stopLocalVideoStream(NO)"_s});
}

// With no listener registered, the handlers must not touch the hosts either.
TEST_F(AVManagerEventTest, withoutListenersHostsStayAsTheyAre)
{
    av().removeAllDelegates();
    av().setIsYY(true);
    av().thunderEngine();
    listSlots();
    // Each tile starts in the state opposite to the one its event would give it, so a handler that
    // still acted would be noticed.
    hosts.tile2.show();
    ThunderSimulation::remoteVideoStopped(u"s"_s, true);
    ThunderSimulation::remoteVideoPlay(u"t"_s);
    settle();
    EXPECT_FALSE(hosts.tile2.isHidden());
    EXPECT_TRUE(hosts.tile1.isHidden());

    // The same rule on the other kit: this callback would open slot 3's stage if a listener were
    // present.
    av().setIsYY(false);
    av().engine();
    CloudRtcSimulation::firstRemoteVideoFrameDrawn(u"s"_s, 1);
    settle();
    EXPECT_TRUE(hosts.stage.isHidden());
}

TEST_F(AVManagerEventTest, cloudFirstFrameShowsTheMatchingSlots)
{
    const struct
    {
        // The optional keeps an absent uid apart from an empty one, because the two select
        // different slots.
        std::optional<QString> uid;
        QStringList shown;
    } cases[] = {
        {u"s"_s, {u"video 2"_s, u"video 3"_s}},
        // Empty: every slot with a user other than the teacher.
        {QString(), {u"video 2"_s, u"video 3"_s}},
        // Absent: the same, but never slot 2.
        {std::nullopt, {u"video 3"_s}},
        {u"nobody"_s, {}},
    };
    av().engine();
    for (const auto &c : cases) {
        // Listing again hides the hosts that the previous case opened; otherwise the stage check
        // below would see old state.
        listSlots();
        listener.calls.clear();
        CloudRtcSimulation::firstRemoteVideoFrameDrawn(c.uid, 1);
        settle();
        EXPECT_EQ(listener.names(), c.shown) << c.uid.value_or(u"<absent>"_s).toStdString();
        for (const auto &call : listener.taken())
            EXPECT_EQ(call.thread, QThread::currentThread());
        EXPECT_EQ(hosts.stage.isHidden(), !c.shown.contains(u"video 3"_s));
        // The teacher's tile stays closed in every case, including those where no particular user
        // is named.
        EXPECT_TRUE(hosts.tile1.isHidden());
        // For slot 3 both layers must open: the stage and the render view inside it.
        if (c.shown.contains(u"video 3"_s))
            EXPECT_FALSE(listed(2)->cloudCanvas()->view->isHidden());
    }
    // The first two cases put "s" on tile 2. The later ones never report slot 2, so the value
    // stays.
    EXPECT_EQ(hosts.tile2.shownOpenID, u"s"_s);
}

// A track report hides a slot only when its last argument, the video flag, is 0.
TEST_F(AVManagerEventTest, cloudTracksWithoutVideoHideTheFirstSlot)
{
    av().engine();
    listSlots();
    hosts.tile2.show();
    // A new render view starts hidden, so it is shown here to give the later isHidden check
    // something to prove.
    listed(1)->cloudCanvas()->view->show();
    CloudRtcSimulation::remoteTrackAvailable(u"s"_s, 1, 1);
    settle();
    EXPECT_EQ(listener.count(), 0);
    EXPECT_FALSE(hosts.tile2.isHidden());

    CloudRtcSimulation::remoteTrackAvailable(u"s"_s, 1, 0);
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    EXPECT_EQ(listener.names(), QStringList{u"video 2"_s});
    EXPECT_EQ(listener.taken().front().thread, QThread::currentThread());
    EXPECT_TRUE(hosts.tile2.isHidden());
    EXPECT_TRUE(listed(1)->cloudCanvas()->view->isHidden());
    EXPECT_TRUE(hosts.stage.isHidden());
}

// The refresh walks the listed slots and passes over slot 2 when it holds the joined user.
TEST_F(AVManagerEventTest, cloudFirstPacketRefreshesSlotsButNotTheOwnSecond)
{
    useCredentials();
    av().joinChannel();
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    // 42 is the id the join established, which makes slot 2 the user's own.
    listSlots(u"t"_s, u"42"_s, u"s"_s);
    clearJournals();
    CloudRtcSimulation::firstPacketReceived(1, 0);
    settle();
    EXPECT_TRUE(cloudCalls().isEmpty());
    CloudRtcSimulation::firstPacketReceived(1, 1);
    // Slots 1 and 3 give two calls. The numbers are render and mirror mode: slot 1 has render mode
    // 0, slot 3 has 2, and both have mirror mode 2.
    ASSERT_EQ_EVENTUALLY(CloudRtcSimulation::journal().entriesStartingWith(u"setRemoteViewConfig("_s).size(),
                         2);
    EXPECT_EQ(
        CloudRtcSimulation::journal().entriesStartingWith(u"setRemoteViewConfig("_s),
        (QStringList{u"setRemoteViewConfig(view, 0, 2, t)"_s, u"setRemoteViewConfig(view, 2, 2, s)"_s}));
    EXPECT_TRUE(CloudRtcSimulation::journal().entriesStartingWith(u"setLocalViewConfig("_s).isEmpty());

    // A teacher's client refreshes nothing.
    app().setUserRole(u"1"_s);
    clearJournals();
    CloudRtcSimulation::firstPacketReceived(1, 1);
    settle();
    EXPECT_TRUE(cloudCalls().isEmpty());
}

// Unlike the video reports, these are passed on directly, so a listener must expect them on the
// kit's thread.
TEST_F(AVManagerEventTest, deviceTestRelaysStayOnTheKitThread)
{
    av().engine();
    CloudRtcSimulation::audioRecordLevel(7);
    CloudRtcSimulation::audioPlayoutTestEnded();
    ASSERT_EQ_EVENTUALLY(listener.count(), 2);
    EXPECT_EQ(listener.names(), (QStringList{u"level 7"_s, u"playout end"_s}));
    for (const auto &call : listener.taken())
        EXPECT_EQ(call.thread, CloudRtcSimulation::kitThread());

    clearJournals();
    av().stopTest();
    EXPECT_EQ(cloudCalls(), (QStringList{u"stopRecordTest()"_s, u"stopPlayoutTest()"_s}));
}

// Each toggle flips the user's membership in the stored list and reports the resulting list with
// the kit's success. Both kits must behave alike.
TEST_F(AVManagerEventTest, hidingAnotherStudentsCamera)
{
    for (bool yy : {true, false}) {
        SCOPED_TRACE(yy ? "thunderboltdynamicmac" : "second kit");
        av().setIsYY(yy);
        // The pass for the previous kit leaves a stored list behind; the key must end up absent
        // here.
        defaults().remove(u"closeOtherCameraUIDArr"_s);
        defaults().setValue(u"closeOtherCameraUIDArr"_s, QStringList{u"x"_s});
        defaults().remove(u"closeOtherCameraUIDArr"_s);
        listener.calls.clear();

        // First toggle with nothing stored hides the member.
        av().studentSetOthersCamaraStateForUid(u"s"_s);
        ASSERT_EQ_EVENTUALLY(listener.count(), 1);
        EXPECT_EQ(listener.names().last(), u"camera s [s] YES"_s);
        EXPECT_EQ(listener.taken().back().thread, QThread::currentThread());
        // The stored list decides the direction of the next toggle: with [s] stored it reports [],
        // and with [] stored it reports [s] again.
        defaults().setValue(u"closeOtherCameraUIDArr"_s, listener.lastList);

        // The second toggle receives the member again; the list is as before.
        av().studentSetOthersCamaraStateForUid(u"s"_s);
        ASSERT_EQ_EVENTUALLY(listener.count(), 2);
        EXPECT_EQ(listener.names().last(), u"camera s [] YES"_s);
        defaults().setValue(u"closeOtherCameraUIDArr"_s, listener.lastList);

        // A failing kit call still shows the change in the list, with success NO.
        if (yy)
            ThunderSimulation::setStopRemoteVideoStreamResult(3);
        else
            CloudRtcSimulation::setSubscribeFails(true);
        av().studentSetOthersCamaraStateForUid(u"s"_s);
        ASSERT_EQ_EVENTUALLY(listener.count(), 3);
        EXPECT_EQ(listener.names().last(), u"camera s [s] NO"_s);
        // The simulated results outlast the pass, so both are put back before the other kit runs.
        ThunderSimulation::setStopRemoteVideoStreamResult(0);
        CloudRtcSimulation::setSubscribeFails(false);
    }
    // The journals span both passes, so three entries each also prove that neither pass reached
    // the other kit. Hiding is YES for Thunder's stop call, but NO as the last argument of the
    // cloud call.
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"stopRemoteVideoStream("_s),
              (QStringList{u"stopRemoteVideoStream(s, YES)"_s, u"stopRemoteVideoStream(s, NO)"_s,
                           u"stopRemoteVideoStream(s, YES)"_s}));
    EXPECT_EQ(
        CloudRtcSimulation::journal().entriesStartingWith(u"configRemoteCameraTrack("_s),
        (QStringList{u"configRemoteCameraTrack(s, YES, NO)"_s, u"configRemoteCameraTrack(s, YES, YES)"_s,
                     u"configRemoteCameraTrack(s, YES, NO)"_s}));
}
