/*
 * Checks the engine together with its simulation: a test sets an outcome or injects a report, then
 * waits until the kit thread has delivered it to a result block or to the Recorder. The fixture
 * starts from a reset simulation and creates the engine on the first engine() call. Waiting on a
 * later event is how the tests show that something did not happen.
 */
#include "cloudrtc/CloudRtcEngine.h"
#include "cloudrtc/CloudRtcSimulation.h"
#include "Eventually.h"
#include "TimerOrder.h"

#include "LocalMedia/LocalDevices.h"

#include <gtest/gtest.h>
#include <mutex>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Turns each report into a short text and keeps the thread it arrived on. Reports come on the kit
// thread while the test thread polls count(), hence the mutex; the tests read the two lists
// directly only after the expected count is reached.
struct Recorder : CloudRtcEngineDelegate
{
    mutable std::mutex mutex;
    QStringList calls;
    // Filled together with calls, so the same index in both belongs to one report.
    QList<QThread *> threads;

    void note(const QString &c)
    {
        std::lock_guard lock(mutex);
        calls.append(c);
        threads.append(QThread::currentThread());
    }
    qsizetype count() const
    {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    void onUpdateRoleNotify(int oldRole, int newRole) override
    {
        note(u"role %1 %2"_s.arg(oldRole).arg(newRole));
    }
    void onFirstPacketReceived(int audio, int video) override
    {
        note(u"packet %1 %2"_s.arg(audio).arg(video));
    }
    void onFirstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int video) override
    {
        // Tells a missing uid from an empty one, which would otherwise give the same text.
        note(u"frame %1 %2"_s.arg(uid ? (uid->isEmpty() ? u"empty"_s : *uid) : u"absent"_s).arg(video));
    }
    void onRemoteTrackAvailableNotify(const QString &uid, int audio, int video) override
    {
        note(u"tracks %1 %2 %3"_s.arg(uid).arg(audio).arg(video));
    }
    void onAudioPlayoutTestEnd() override { note(u"playout end"_s); }
    void onAudioRecordLevel(int level) override { note(u"level %1"_s.arg(level)); }
};

class CloudRtcStandIn : public ::testing::Test
{
protected:
    void SetUp() override { CloudRtcSimulation::reset(); }
    void TearDown() override
    {
        // Goes before the reset so that its own journal entry is cleared too. It also ends the kit
        // thread while the recorder, a member of the fixture, still exists.
        CloudRtcEngine::destroy();
        CloudRtcSimulation::reset();
    }
    // Returns the same engine within a test but adds a sharedInstance entry to the journal on each
    // call.
    CloudRtcEngine *engine() { return CloudRtcEngine::sharedInstance(&recorder, u"{}"_s); }
    Recorder recorder;
};

} // namespace

TEST_F(CloudRtcStandIn, joinResultRunsOnTheKitThread)
{
    for (int code : {0, 12}) {
        CloudRtcSimulation::setJoinResult(code);
        std::atomic<int> got{-1};
        std::atomic<QThread *> thread{nullptr};
        engine()->joinChannel({}, u"name"_s, [&](int c) {
            // Stored before got, which the test waits for, so the thread is known once the code is
            // seen. The block captures locals by reference, and the wait keeps them alive until it
            // has run.
            thread = QThread::currentThread();
            got = c;
        });
        ASSERT_EQ_EVENTUALLY(got.load(), code);
        EXPECT_EQ(thread.load(), CloudRtcSimulation::kitThread());
        EXPECT_NE(thread.load(), QThread::currentThread());
    }
}

TEST_F(CloudRtcStandIn, roleRequestIsConfirmedOnTheKitThreadUnlessTestsConfirm)
{
    engine()->setClientRole(CloudRtcRoleInteractive);
    ASSERT_EQ_EVENTUALLY(recorder.count(), 1);
    // A new engine is in role 1, so asking for role 0 reports the change from 1 to 0.
    EXPECT_EQ(recorder.calls.first(), u"role 1 0"_s);
    EXPECT_EQ(recorder.threads.first(), CloudRtcSimulation::kitThread());

    CloudRtcSimulation::setConfirmsRole(false);
    engine()->setClientRole(CloudRtcRoleLive);
    // A report queued on the kit thread after the request arrives after any confirmation of it.
    CloudRtcSimulation::audioRecordLevel(7);
    ASSERT_EQ_EVENTUALLY(recorder.count(), 2);
    EXPECT_EQ(recorder.calls.last(), u"level 7"_s);
    // Nothing confirmed the second request, so it is still pending.
    EXPECT_EQ(engine()->pendingRole(), CloudRtcRoleLive);
    // 5 is neither role and is refused before the pending role is touched.
    EXPECT_EQ(engine()->setClientRole(5), -1);
}

TEST_F(CloudRtcStandIn, injectedReportsArriveOnTheKitThread)
{
    engine();
    CloudRtcSimulation::firstPacketReceived(1, 1);
    CloudRtcSimulation::firstRemoteVideoFrameDrawn(std::nullopt, 1);
    // An empty uid is still a present one and must not arrive as absent.
    CloudRtcSimulation::firstRemoteVideoFrameDrawn(QString(), 1);
    CloudRtcSimulation::remoteTrackAvailable(u"9"_s, 1, 0);
    CloudRtcSimulation::audioPlayoutTestEnded();
    CloudRtcSimulation::audioRecordLevel(7);
    ASSERT_EQ_EVENTUALLY(recorder.count(), 6);
    EXPECT_EQ(recorder.calls, (QStringList{u"packet 1 1"_s, u"frame absent 1"_s, u"frame empty 1"_s,
                                           u"tracks 9 1 0"_s, u"playout end"_s, u"level 7"_s}));
    for (QThread *thread : recorder.threads)
        EXPECT_EQ(thread, CloudRtcSimulation::kitThread());
    // The report for user 9 had audio track 1 and video track 0, so the room knows the user but
    // has no video.
    EXPECT_FALSE(CloudRtcSimulation::room().hasVideo(u"9"_s));
}

TEST_F(CloudRtcStandIn, subscriptionStateShowsInTheUserInfo)
{
    // No camera has been configured for this user yet, so the map is empty.
    EXPECT_TRUE(engine()->getUserInfo(u"5"_s).isEmpty());
    struct Case
    {
        // In the last case the camera is switched off and the subscription fails, so the info
        // shows requested false but subscribed true.
        bool enable;
        bool fails;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case &c : cases) {
        CloudRtcSimulation::setSubscribeFails(c.fails);
        engine()->configRemoteCameraTrack(u"5"_s, true, c.enable);
        std::atomic<bool> done{false};
        QString reported;
        engine()->subscribe(u"5"_s, [&](const QString &uid) {
            // Written before done is set, so the test reads it only after the kit thread has
            // finished with it.
            reported = uid;
            done = true;
        });
        ASSERT_EVENTUALLY(done.load());
        EXPECT_EQ(reported, u"5"_s);
        const QVariantMap info = engine()->getUserInfo(u"5"_s);
        EXPECT_EQ(info.value(u"requestCameraMaster"_s).toBool(), c.enable);
        EXPECT_EQ(info.value(u"subScribedCameraMaster"_s).toBool(), c.fails ? !c.enable : c.enable);
    }
}

TEST_F(CloudRtcStandIn, remoteVideoReachesTheRenderViewOnlyWhileSubscribed)
{
    std::atomic<bool> joined{false};
    // The channel must be joined first; outside it rebindRemoteVideo binds no feed.
    engine()->joinChannel({}, u"me"_s, [&](int) { joined = true; });
    ASSERT_EVENTUALLY(joined.load());
    CloudRtcRenderView view;
    view.resize(320, 180);
    CloudRtcCanvas canvas;
    canvas.view = &view;
    // Mode 2 must come out as Fit, and mirror mode 2 as not mirrored.
    canvas.renderMode = 2;
    canvas.mirrorMode = 2;
    engine()->setRemoteViewConfig(canvas, u"s1"_s);
    // Frames are expected without a subscribe call, since an unconfigured user counts as
    // subscribed.
    CloudRtcSimulation::remoteTrackAvailable(u"s1"_s, 1, 1);
    ASSERT_EVENTUALLY(view.framesReceived() >= 2);
    EXPECT_EQ(view.scaleMode(), LocalMedia::ScaleMode::Fit);
    EXPECT_FALSE(view.isMirrored());

    engine()->configRemoteCameraTrack(u"s1"_s, true, false);
    std::atomic<bool> done{false};
    engine()->subscribe(u"s1"_s, [&](const QString &) { done = true; });
    ASSERT_EVENTUALLY(done.load());
    // The kit queued the rebinding on the main thread before reporting: a later event runs after it.
    bool rebound = false;
    QMetaObject::invokeMethod(
        qApp, [&rebound] { rebound = true; }, Qt::QueuedConnection);
    ASSERT_EVENTUALLY(rebound);
    const int seen = view.framesReceived();
    // Gives a feed that was still bound 200 ms to deliver more frames; an unchanged count shows
    // the view was released.
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(view.framesReceived(), seen);
}

TEST_F(CloudRtcStandIn, audioListsNameTheCurrentDeviceFirst)
{
    const auto outputs = engine()->getAudioPlayoutDevices();
    const auto all = LocalMedia::LocalDevices::audioOutputs();
    if (all.isEmpty()) {
        EXPECT_TRUE(outputs.isEmpty());
    } else {
        // The current device is listed in front and again in its place, hence one entry more than
        // the devices.
        ASSERT_EQ(outputs.size(), all.size() + 1);
        EXPECT_EQ(outputs.first().deviceId, LocalMedia::LocalDevices::defaultAudioOutput()->id);
    }
    EXPECT_EQ(engine()->setPlayoutDevice(u"no such output"_s), -1);
    EXPECT_NE(engine()->startPlayoutTest(u"no such output"_s, u"/nonexistent.wav"_s, 3), 0);
}

TEST_F(CloudRtcStandIn, journalRecordsClassLevelCallsAndDestroy)
{
    CloudRtcEngine::setLogDirPath(u"/tmp/logs"_s);
    CloudRtcEngine::uploadLog();
    engine()->setLogLevel(3);
    // engine() must not be called after this, as it would create a new engine and add entries. The
    // expected list has a single sharedInstance for the single engine() call.
    CloudRtcEngine::destroy();
    EXPECT_EQ(CloudRtcSimulation::currentEngine(), nullptr);
    EXPECT_EQ(CloudRtcSimulation::journal().entries(),
              (QStringList{u"setLogDirPath(/tmp/logs)"_s, u"uploadLog()"_s, u"sharedInstance({})"_s,
                           u"setLogLevel(3)"_s, u"destroy()"_s}));
}
