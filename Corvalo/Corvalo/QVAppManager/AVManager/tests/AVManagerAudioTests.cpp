/*
 * Drives the facade against simulated kits and compares the calls they recorded, in order. Where a
 * whole list of calls is compared, the engine is made first and the journals cleared, so that
 * setting it up adds no entries. Work queued on the main thread shows up only after settle() or an
 * eventual check, and some tests use that gap to prove that a call was held back.
 */
#include "AVManagerFixture.h"
#include "Eventually.h"

// 150 is cut to 100 and -5 raised to 0 before scaling, so the second kit sees 400 and 0, never 600
// or -20.
TEST_F(AVManagerTest, volumesAreClampedAndScaledPerKit)
{
    const struct
    {
        bool yy;
        int recording;
        int playout;
        QStringList expected;
    } cases[] = {
        {true, 150, 0, {u"setMicVolume(100)"_s, u"setLoudSpeakerVolume(0)"_s}},
        {true, -5, 30, {u"setMicVolume(0)"_s, u"setLoudSpeakerVolume(30)"_s}},
        {false,
         150,
         0,
         {u"setRecordingVolume(400)"_s, u"muteAllRemoteAudioPlaying(YES)"_s, u"setPlayoutVolume(0)"_s}},
        {false,
         -5,
         30,
         {u"setRecordingVolume(0)"_s, u"muteAllRemoteAudioPlaying(NO)"_s, u"setPlayoutVolume(120)"_s}},
    };
    for (const auto &c : cases) {
        av().setIsYY(c.yy);
        // Made here because the volume calls would otherwise make it themselves, after the
        // journals were cleared.
        c.yy ? (void)av().thunderEngine() : (void)av().engine();
        clearJournals();
        EXPECT_EQ(av().setRecordingVolume(c.recording), 0);
        EXPECT_EQ(av().setPlayoutVolume(c.playout), 0);
        EXPECT_EQ(c.yy ? thunderCalls() : cloudCalls(), c.expected) << c.yy << c.recording;
    }
}

// No engine is made beforehand, so the volume calls themselves must make it. The last step goes
// through the saved-volume interface, where 130 is clamped to 100 and then sent as 400.
TEST_F(AVManagerTest, volumeCallMakesTheEngineOutsideAClassroom)
{
    av().setIsYY(true);
    av().setPlayoutVolume(10);
    EXPECT_TRUE(av().hasThunderEngine());
    av().setIsYY(false);
    av().mediaVolume().setRecordingVolume(130);
    EXPECT_TRUE(av().hasEngine());
    EXPECT_EQ(cloudCalls().last(), u"setRecordingVolume(400)"_s);
}

TEST_F(AVManagerTest, thunderRolesSwitchTheMicrophoneStream)
{
    app().setRecordingVolume(60);
    av().setIsYY(true);
    av().thunderEngine();
    const struct
    {
        int role;
        bool mute;
        QStringList expected;
    } cases[] = {
        {1, false, {u"setMicVolume(0)"_s, u"stopLocalAudioStream(YES)"_s}},
        {0, true, {u"setMicVolume(0)"_s, u"stopLocalAudioStream(NO)"_s}},
        {0, false, {u"setMicVolume(60)"_s, u"stopLocalAudioStream(NO)"_s}},
        {2, false, {}},
    };
    for (const auto &c : cases) {
        clearJournals();
        av().setClientRole(c.role, c.mute);
        settle(5);
        EXPECT_EQ(thunderCalls(), c.expected) << c.role << c.mute;
    }
}

TEST_F(AVManagerTest, cloudInteractiveRolePublishesOnlyAfterItsConfirmation)
{
    app().setRecordingVolume(60);
    av().engine();
    // The simulated kit keeps its confirmation back, so the test decides when and with which roles
    // it comes.
    CloudRtcSimulation::setConfirmsRole(false);
    clearJournals();
    av().setClientRole(0, false);
    settle();
    EXPECT_TRUE(av().setRoleSuccess());
    // Two calls and no publishing, even after the wait: 60 was sent as 240 and the role was asked
    // for.
    EXPECT_EQ(cloudCalls(), (QStringList{u"setRecordingVolume(240)"_s, u"setClientRole(0)"_s}));

    // A confirmation of another role, then the one asked for.
    CloudRtcSimulation::roleChanged(0, 1);
    settle();
    // The new role here is 1, so the waiting request is neither used up nor published.
    EXPECT_EQ(cloudCalls().size(), 2);
    CloudRtcSimulation::roleChanged(1, 0);
    // The confirmation passes through the main thread's queue before it publishes, so the two
    // further calls are awaited.
    ASSERT_EQ_EVENTUALLY(cloudCalls().size(), 4);
    EXPECT_EQ(cloudCalls().mid(2), (QStringList{u"publishLocalAudioStream(YES)"_s, u"publish()"_s}));
    EXPECT_FALSE(av().setRoleSuccess());

    // A confirmation that no request started publishes nothing.
    CloudRtcSimulation::roleChanged(1, 0);
    settle();
    // The flag was lowered by the first confirmation, so the same report has no request left to
    // fulfil.
    EXPECT_EQ(cloudCalls().size(), 4);
}

TEST_F(AVManagerTest, cloudWatcherRoleStopsPublishingTheMicrophone)
{
    av().engine();
    clearJournals();
    av().setClientRole(1, false);
    // Checked before settle(), because the stop is queued and must not be among the immediate
    // calls.
    EXPECT_EQ(cloudCalls(), (QStringList{u"setRecordingVolume(0)"_s, u"setClientRole(1)"_s}));
    settle();
    // Only the two calls after the first pair are compared; later ones do not matter here.
    EXPECT_EQ(cloudCalls().mid(2, 2), (QStringList{u"publishLocalAudioStream(NO)"_s, u"publish()"_s}));
}

// The volume comes before the mute call in both directions. The mode reaches the second kit only,
// and 50 is restored as 50 or 200.
TEST_F(AVManagerTest, muteLocalMicSetsTheVolumeThenMutes)
{
    app().setRecordingVolume(50);
    for (bool yy : {true, false}) {
        av().setIsYY(yy);
        yy ? (void)av().thunderEngine() : (void)av().engine();
        clearJournals();
        av().muteLocalMic(true, 1);
        av().muteLocalMic(false, 1);
        const QStringList expected = yy ? QStringList{u"setMicVolume(0)"_s, u"stopLocalAudioStream(YES)"_s,
                                                      u"setMicVolume(50)"_s, u"stopLocalAudioStream(NO)"_s}
                                        : QStringList{u"setRecordingVolume(0)"_s, u"muteLocalMic(YES, 1)"_s,
                                                      u"setRecordingVolume(200)"_s, u"muteLocalMic(NO, 1)"_s};
        EXPECT_EQ(yy ? thunderCalls() : cloudCalls(), expected);
    }
}

// For an unknown resolution such as 7 the first kit still gets a configuration, with the publish
// mode left at -1, while the second kit gets no call.
TEST_F(AVManagerTest, videoResolutionPerKit)
{
    const struct
    {
        bool yy;
        unsigned resolution;
        QStringList expected;
    } cases[] = {
        {true, 0, {u"setVideoEncoderConfig(playType=1, publishMode=101)"_s}},
        {true, 1, {u"setVideoEncoderConfig(playType=1, publishMode=102)"_s}},
        {true, 7, {u"setVideoEncoderConfig(playType=1, publishMode=-1)"_s}},
        {false, 0, {u"setCameraVideoProfile(8)"_s}},
        {false, 1, {u"setCameraVideoProfile(14)"_s}},
        {false, 7, {}},
    };
    for (const auto &c : cases) {
        av().setIsYY(c.yy);
        c.yy ? (void)av().thunderEngine() : (void)av().engine();
        clearJournals();
        av().setVideoResolution(c.resolution);
        EXPECT_EQ(c.yy ? thunderCalls() : cloudCalls(), c.expected) << c.yy << c.resolution;
    }
}

TEST_F(AVManagerTest, savedVolumeChangesReachTheKitThroughQVApp)
{
    // From here on QVApp passes changed volumes to the facade, so the test sets them on the app
    // alone.
    app().setMediaVolume(&av().mediaVolume());
    av().setIsYY(true);
    app().setRecordingVolume(130);
    app().setPlayoutVolume(-5);
    // Filtered by name because the engine is made during the test and its other calls are in the
    // journal too. One entry also proves that the change was sent once.
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"setMicVolume("_s),
              QStringList{u"setMicVolume(100)"_s});
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"setLoudSpeakerVolume("_s),
              QStringList{u"setLoudSpeakerVolume(0)"_s});
    // The pointer belongs to the facade, so the app lets go of it before the fixture is torn down.
    app().setMediaVolume(nullptr);
}
