/*
 * These tests follow AVManager through joining, leaving and destroying on both kits, comparing the
 * simulated kit's journal with the exact expected call order. A join creates the engine if needed,
 * applies the settings and device choices, then enters the room; user_id is filled only on
 * success. The kits differ in where the result arrives: Thunder confirms on the test's thread, the
 * cloud kit on its own. Leaving keeps the engine, and only leaveChannelAndDestroy drops it.
 */
#include "AVManagerFixture.h"
#include "Eventually.h"

#include "QVLog.h"

#include <spdlog/sinks/ringbuffer_sink.h>

TEST_F(AVManagerTest, thunderJoinAppliesSettingsInOrderAndConfirmsOnTheMainThread)
{
    const struct
    {
        QString speaker, mic, camera;
        // The device calls expected for the ids above. An empty or blank id, such as the two-space
        // mic, must produce none.
        QStringList devices;
    } cases[] = {
        {QString(), u"  "_s, QString(), {}},
        {u"spk"_s,
         u"mic"_s,
         u"cam"_s,
         {u"setOutputtingDevice(spk)"_s, u"setInputtingDevice(mic)"_s, u"setVideoDeviceCapture(cam)"_s}},
    };
    for (const auto &c : cases) {
        app().setSpakerDeviceID(c.speaker);
        app().setMicDeviceID(c.mic);
        app().setCameraDeviceID(c.camera);
        clearJournals();
        listener.calls.clear();
        av().setIsYY(true);
        // The first pass leaves an engine behind. Without this, the second join would reuse it and
        // the creation and setup calls would be missing from the journal.
        av().leaveChannelAndDestroy();
        // Drops the leave and destroy calls just made, so the journal starts with the join.
        clearJournals();
        av().joinChannel();
        QStringList expected{u"createEngine(yy-app, 0)"_s,
                             u"setLogFilePath(%1)"_s.arg(logFolder()),
                             u"setLogCallback(nil)"_s,
                             u"setArea(0)"_s,
                             u"setMediaMode(1)"_s,
                             u"setRoomMode(0)"_s,
                             u"enableLoudspeaker(YES)"_s,
                             u"setAudioConfig(4, 1, 1)"_s,
                             u"setVideoEncoderConfig(playType=1, publishMode=101)"_s};
        // Devices are chosen after the general setup and before the room is entered.
        expected += c.devices;
        expected += u"joinRoom(yy-token, 77, 42)"_s;
        EXPECT_EQ(thunderCalls(), expected);
        // The confirmation comes through the event loop, never from inside joinChannel, so nothing
        // is reported yet.
        EXPECT_EQ(listener.count(), 0);
        ASSERT_EQ_EVENTUALLY(listener.count(), 1);
        EXPECT_EQ(listener.names(), QStringList{u"join YES"_s});
        EXPECT_EQ(listener.taken().front().thread, QThread::currentThread());
        EXPECT_EQ(av().user_id(), u"42"_s);
        EXPECT_TRUE(cloudCalls().isEmpty());
    }
}

// A negative result from joinRoom means no confirmation will follow, so the failure is reported
// before joinChannel returns.
TEST_F(AVManagerTest, thunderJoinRefusedAtOnceReportsFailure)
{
    av().setIsYY(true);
    ThunderSimulation::setJoinRoomResult(-3);
    av().joinChannel();
    EXPECT_EQ(listener.names(), QStringList{u"join NO"_s});
    // Gives a second, late report time to show itself; one failed join must give one report.
    settle();
    EXPECT_EQ(listener.count(), 1);
    EXPECT_TRUE(av().user_id().isEmpty());
}

// Checks the whole cloud sequence, from log setup before the engine exists to the beauty effect
// after the join is confirmed.
TEST_F(AVManagerTest, cloudJoinMakesTheEngineAppliesSettingsAndReportsOnTheKitThread)
{
    // The address is part of the expected joinChannel entry below, and an empty one would make
    // that comparison prove nothing.
    ASSERT_FALSE(QVChannelauth::defaultGslb().isEmpty());
    useCredentials();
    app().setMicDeviceID(u"mic"_s);
    // Resolution 1 appears in the journal as setCameraVideoProfile(14).
    app().setVideoResolution(1);
    auto user = std::make_shared<QVUserInfoModel>();
    user->userName = u"小明"_s;
    app().setUserInfo(user);

    av().joinChannel();
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    const auto call = listener.taken().front();
    EXPECT_EQ(call.what, u"join YES"_s);
    EXPECT_EQ(call.thread, CloudRtcSimulation::kitThread());
    EXPECT_NE(call.thread, QThread::currentThread());
    EXPECT_EQ(av().user_id(), u"42"_s);
    // The beauty call follows the join result, so the report alone does not mean that the journal
    // is complete.
    settle();
    EXPECT_EQ(
        cloudCalls(),
        (QStringList{
            u"setLogDirPath(%1)"_s.arg(logFolder()), u"uploadLog()"_s,
            uR"(sharedInstance({"user_specified_engine_mode": "ENGINE_EDUCATION_MODE","user_specified_earback": "TRUE"}))"_s,
            u"setLogLevel(3)"_s, u"setAutoPublish(NO, YES)"_s, u"startIntelligentDenoise()"_s,
            u"setChannelProfile(1)"_s, u"setRecordingDevice(mic)"_s, u"setCameraVideoProfile(14)"_s,
            u"setClientRole(1)"_s,
            u"joinChannel(42, rtc-token, room-9, rtc-app, n-1, %1, 1700000000, 小明)"_s.arg(
                QVChannelauth::defaultGslb()),
            u"setBeautyEffect(YES, 0.1, 0.8)"_s}));
}

// Any effect that depends on being in the channel must wait for success: result 16 gives "join
// NO", no beauty call and no user_id.
TEST_F(AVManagerTest, cloudJoinFailureReportsNoAndSkipsBeauty)
{
    useCredentials();
    CloudRtcSimulation::setJoinResult(16);
    av().joinChannel();
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    EXPECT_EQ(listener.names(), QStringList{u"join NO"_s});
    settle();
    EXPECT_TRUE(CloudRtcSimulation::journal().entriesStartingWith(u"setBeautyEffect"_s).isEmpty());
    EXPECT_TRUE(av().user_id().isEmpty());
}

// Without credentials the join stops before an engine is made, and the listener hears nothing, not
// even "join NO". A caller cannot count on a report in this case.
TEST_F(AVManagerTest, cloudJoinWithoutCredentialsDoesNothingFurther)
{
    av().joinChannel();
    settle();
    EXPECT_EQ(listener.count(), 0);
    EXPECT_FALSE(av().hasEngine());
    EXPECT_TRUE(cloudCalls().isEmpty());
}

// Leaving must look at the existing engine rather than use the getter that creates one on demand.
TEST_F(AVManagerTest, leavingWithoutAnEngineMakesNone)
{
    for (bool yy : {true, false}) {
        av().setIsYY(yy);
        av().leaveChannel();
        av().leaveChannelAndDestroy();
    }
    EXPECT_FALSE(av().hasThunderEngine());
    EXPECT_FALSE(av().hasEngine());
    EXPECT_TRUE(thunderCalls().isEmpty());
    EXPECT_TRUE(cloudCalls().isEmpty());
}

// Both engines are alive at first, so destroying one shows whether the other is left alone.
TEST_F(AVManagerTest, destroyTouchesOnlyTheChosenKitAndTheNextJoinMakesANewEngine)
{
    av().setIsYY(true);
    av().thunderEngine();
    av().setIsYY(false);
    av().engine();
    av().leaveChannel();
    av().leaveChannelAndDestroy();
    EXPECT_FALSE(av().hasEngine());
    EXPECT_TRUE(av().hasThunderEngine());
    // leaveChannelAndDestroy leaves again by itself, even after a plain leaveChannel, hence two
    // leaves before the destroy.
    EXPECT_EQ(cloudCalls().mid(cloudCalls().size() - 3),
              (QStringList{u"leaveChannel()"_s, u"leaveChannel()"_s, u"destroy()"_s}));

    av().setIsYY(true);
    av().leaveChannelAndDestroy();
    EXPECT_FALSE(av().hasThunderEngine());
    EXPECT_EQ(thunderCalls().mid(thunderCalls().size() - 2),
              (QStringList{u"leaveRoom()"_s, u"destroyEngine()"_s}));

    clearJournals();
    const int before = ThunderSimulation::enginesCreated();
    av().joinChannel();
    EXPECT_EQ(ThunderSimulation::enginesCreated(), before + 1);
    EXPECT_EQ(thunderCalls().first(), u"createEngine(yy-app, 0)"_s);
    EXPECT_EQ(thunderCalls().last(), u"joinRoom(yy-token, 77, 42)"_s);
    // Nine creation and setup calls plus joinRoom; no devices are chosen, so a reused engine or a
    // skipped setting would change the count.
    EXPECT_EQ(thunderCalls().size(), 10);
}

// The authorisation line must stay useful for tracing, with the channel visible, but must not
// contain the token.
TEST_F(AVManagerTest, authorisationLogLineMasksTheToken)
{
    // The sink keeps the newest 64 lines, so the wanted line has to be among them when it is read.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
    QVLog::logLevelAll();
    QVLog::addLogger(sink);
    useCredentials();
    av().joinChannel();
    ASSERT_EQ_EVENTUALLY(listener.count(), 1);
    QVLog::flush();
    // Logging is global, so the sink is detached and the level turned off before any assertion can
    // end the test early.
    QVLog::removeAllLoggers();
    QVLog::logLevelOff();
    const auto lines = sink->last_formatted();
    const auto auth = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
        return line.find("_authInfo:") != std::string::npos;
    });
    // Must be fatal, because the next checks dereference the iterator.
    ASSERT_NE(auth, lines.end());
    EXPECT_EQ(auth->find("rtc-token"), std::string::npos) << *auth;
    EXPECT_NE(auth->find("room-9"), std::string::npos) << *auth;
}

// Destroying an engine must write no timing line to stderr, whichever kit is chosen.
TEST_F(AVManagerTest, LeavingPrintsNoTimingToTheConsole)
{
    for (bool yy : {true, false}) {
        SCOPED_TRACE(yy ? "thunderboltdynamicmac" : "cloudrtc");
        av().setIsYY(yy);
        // The getters create the engine on first use. They return different types, so both
        // branches are cast to void to form one expression.
        yy ? (void)av().thunderEngine() : (void)av().engine();
        // Capturing starts after the engine is made, so only output from leaving is examined.
        testing::internal::CaptureStderr();
        av().leaveChannelAndDestroy();
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(yy ? av().hasThunderEngine() : av().hasEngine());
        EXPECT_EQ(console.find("代码耗时"), std::string::npos) << console;
    }
}
