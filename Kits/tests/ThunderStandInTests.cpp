/*
 * Drives ThunderEngine the way a client would, while ThunderSimulation plays the remote side by
 * choosing results and injecting reports. Delegate calls are queued, so each test first acts, then
 * lets the event loop run through the EVENTUALLY checks or passTimers, and only then reads what
 * the Recorder collected. Engine and simulation are shared by the whole process; the fixture
 * therefore resets them around each test. The video tests look at the render view that the engine
 * places inside a plain widget and judge by its frame counter whether a feed is connected.
 */
#include "Eventually.h"
#include "thunderboltdynamicmac/ThunderEngine.h"
#include "thunderboltdynamicmac/ThunderSimulation.h"
#include "TimerOrder.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/RenderHost.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Turns each report into one line of text, so that a test can compare content and order in a
// single list. The elapsed time is left out because it differs from run to run.
struct Recorder : ThunderEventDelegate
{
    QStringList calls;
    // Runs parallel to calls: entry i is the thread on which calls[i] arrived. Append to both only
    // through note().
    QList<QThread *> threads;

    void note(const QString &c)
    {
        calls.append(c);
        threads.append(QThread::currentThread());
    }
    void thunderEngineOnJoinRoomSuccess(ThunderEngine *, const QString &room, const QString &uid,
                                        int) override
    {
        note(u"join "_s + room + u' ' + uid);
    }
    void thunderEngineOnRemoteVideoStopped(ThunderEngine *, bool stopped, const QString &uid) override
    {
        note(u"stopped "_s + uid + (stopped ? u" YES"_s : u" NO"_s));
    }
    void thunderEngineOnRemoteVideoPlay(ThunderEngine *, const QString &uid, QSize size, int) override
    {
        note(u"play %1 %2x%3"_s.arg(uid).arg(size.width()).arg(size.height()));
    }
    void thunderEngineOnAudioInputDeviceTestVolume(ThunderEngine *, unsigned volume) override
    {
        note(u"volume %1"_s.arg(volume));
    }
    void thunderEngineOnLocalVideoStatusChanged(ThunderEngine *, int status, int error) override
    {
        note(u"local %1 %2"_s.arg(status).arg(error));
    }
};

class ThunderStandIn : public ::testing::Test
{
protected:
    void SetUp() override { ThunderSimulation::reset(); }
    void TearDown() override
    {
        // The engine goes before the reset, since it may still bind views to feeds that come from
        // the simulated room. Its destruction also discards any join confirmation still in the
        // queue.
        ThunderEngine::destroyEngine();
        ThunderSimulation::reset();
        LocalMedia::LocalDevices::setSyntheticCameraEnabled(false);
    }
    // The engine keeps a bare pointer to this object. TearDown runs before the fixture's members
    // are destroyed, so the engine is gone first.
    Recorder recorder;
};

} // namespace

TEST_F(ThunderStandIn, joinIsConfirmedLaterOnTheMainThread)
{
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    EXPECT_EQ(ThunderEngine::createEngine(u"app"_s, 0, &recorder), engine);
    EXPECT_EQ(engine->joinRoom(u"tok"_s, u"room1"_s, u"42"_s), 0);
    // The confirmation is only queued at this point; a direct call from inside joinRoom would
    // already show up here.
    EXPECT_TRUE(recorder.calls.isEmpty());
    ASSERT_EQ_EVENTUALLY(recorder.calls.size(), 1);
    EXPECT_EQ(recorder.calls.first(), u"join room1 42"_s);
    EXPECT_EQ(recorder.threads.first(), QThread::currentThread());
    EXPECT_TRUE(engine->isInRoom());
    EXPECT_EQ(ThunderSimulation::journal().entries().last(), u"joinRoom(tok, room1, 42)"_s);
}

TEST_F(ThunderStandIn, refusedJoinReturnsItsCodeAndIsNeverConfirmed)
{
    // A result other than 0 makes joinRoom return before it queues anything, so the engine never
    // enters the room.
    ThunderSimulation::setJoinRoomResult(-7);
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    EXPECT_EQ(engine->joinRoom(u"tok"_s, u"room1"_s, u"42"_s), -7);
    // A report queued after the join arrives after any confirmation of it.
    ThunderSimulation::inputDeviceTestVolume(33);
    ASSERT_EQ_EVENTUALLY(recorder.calls.size(), 1);
    EXPECT_EQ(recorder.calls, QStringList{u"volume 33"_s});
    EXPECT_FALSE(engine->isInRoom());
}

TEST_F(ThunderStandIn, injectedReportsArriveInOrderOnTheMainThread)
{
    ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    ThunderSimulation::remoteVideoStopped(u"7"_s, false);
    ThunderSimulation::remoteVideoPlay(u"7"_s);
    ThunderSimulation::localVideoStatusChanged(2, 0);
    ThunderSimulation::inputDeviceTestVolume(33);
    // Nothing may be delivered before the event loop runs, even though the test is already on the
    // main thread.
    EXPECT_TRUE(recorder.calls.isEmpty());
    ASSERT_EQ_EVENTUALLY(recorder.calls.size(), 4);
    EXPECT_EQ(recorder.calls,
              (QStringList{u"stopped 7 NO"_s, u"play 7 640x360"_s, u"local 2 0"_s, u"volume 33"_s}));
    for (QThread *thread : recorder.threads)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST_F(ThunderStandIn, remoteVideoIsPaintedWhileReceivedAndStopsWhenStopped)
{
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    engine->joinRoom(u"tok"_s, u"room"_s, u"1"_s);
    // Remote video is bound only while the engine is in the room, so the join has to be confirmed
    // first.
    ASSERT_EVENTUALLY(engine->isInRoom());
    QWidget preview;
    preview.resize(320, 180);
    // Created before the canvas is set, so the render view must move in front of it in the child
    // list, which means behind it on screen.
    QWidget overlay(&preview);
    overlay.setGeometry(0, 0, 20, 20);
    ThunderVideoCanvas canvas;
    canvas.view = &preview;
    canvas.renderMode = 1;
    canvas.uid = u"teacher"_s;
    engine->setRemoteVideoCanvas(canvas);
    ThunderSimulation::remoteVideoStopped(u"teacher"_s, false);

    LocalMedia::VideoRenderView *view = LocalMedia::existingRenderViewIn(&preview);
    ASSERT_NE(view, nullptr);
    // The kit's view fills the preview and stays behind the client's own children.
    EXPECT_EQ(view->geometry(), preview.rect());
    EXPECT_EQ(preview.children().indexOf(view), 0);
    // One frame can come from attaching alone; a second one shows that the feed keeps running.
    ASSERT_EVENTUALLY(view->framesReceived() >= 2);
    EXPECT_EQ(view->scaleMode(), LocalMedia::ScaleMode::Fit);

    EXPECT_EQ(engine->stopRemoteVideoStream(u"teacher"_s, true), 0);
    const int seen = view->framesReceived();
    // Gives a feed that is still connected time to deliver. The counter must not move.
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(view->framesReceived(), seen);

    // A refused request must change nothing: the engine returns 5 before it clears the stop mark,
    // so the teacher's video stays off.
    ThunderSimulation::setStopRemoteVideoStreamResult(5);
    EXPECT_EQ(engine->stopRemoteVideoStream(u"teacher"_s, false), 5);
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(view->framesReceived(), seen);
}

TEST_F(ThunderStandIn, localPreviewUsesTheSyntheticCameraAndMirror)
{
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    EXPECT_FALSE(engine->enumVideoDevices().isEmpty());
    EXPECT_EQ(engine->setVideoDeviceCapture(LocalMedia::LocalDevices::syntheticCameraId()), 0);
    // A rejected id leaves the earlier choice in place, so the preview below still opens the
    // synthetic camera.
    EXPECT_EQ(engine->setVideoDeviceCapture(u"missing"_s), -1);
    QWidget preview;
    preview.resize(320, 180);
    ThunderVideoCanvas canvas;
    canvas.view = &preview;
    // Set before any canvas exists: the mode is stored and takes effect when setLocalVideoCanvas
    // binds the view.
    engine->setLocalVideoMirrorMode(1);
    engine->setLocalVideoCanvas(canvas);
    EXPECT_EQ(engine->startVideoPreview(), 0);
    LocalMedia::VideoRenderView *view = LocalMedia::existingRenderViewIn(&preview);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isMirrored());
    ASSERT_EVENTUALLY(view->hasFrame());
    engine->stopVideoPreview();
    const int seen = view->framesReceived();
    ASSERT_TRUE(timerorder::passTimers(200ms));
    EXPECT_EQ(view->framesReceived(), seen);
}

TEST_F(ThunderStandIn, cameraTestReplacesItsViewEachTime)
{
    LocalMedia::LocalDevices::setSyntheticCameraEnabled(true);
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    QWidget preview;
    preview.resize(200, 100);
    const QString id = LocalMedia::LocalDevices::syntheticCameraId();
    EXPECT_EQ(engine->startDeviceTest(id, &preview), 0);
    // The second start must take away the view of the first, otherwise two would lie in the
    // preview.
    EXPECT_EQ(engine->startDeviceTest(id, &preview), 0);
    EXPECT_EQ(preview.findChildren<LocalMedia::VideoRenderView *>().size(), 1);
    ASSERT_EVENTUALLY(LocalMedia::existingRenderViewIn(&preview)->hasFrame());
    engine->stopDeviceTest();
    EXPECT_EQ(LocalMedia::existingRenderViewIn(&preview), nullptr);
}

TEST_F(ThunderStandIn, deviceSettingsAndVolumesRoundTrip)
{
    ThunderEngine *engine = ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    engine->setOutputtingMute(true);
    // Too large a value is limited rather than refused: 130 is read back as 100.
    engine->setOutputtingVolume(130);
    bool muted = false;
    // Starts outside the valid range, so a getter that wrote nothing would be noticed.
    int volume = -1;
    EXPECT_EQ(engine->getOutputtingMute(&muted), 0);
    EXPECT_EQ(engine->getOutputtingVolume(&volume), 0);
    EXPECT_TRUE(muted);
    EXPECT_EQ(volume, 100);
    EXPECT_EQ(engine->getOutputtingVolume(nullptr), -1);
    EXPECT_EQ(engine->enumOutputDevices().size(), LocalMedia::LocalDevices::audioOutputs().size());
    EXPECT_EQ(engine->setOutputtingDevice(u"no such output"_s), -1);
    // A missing sound file cannot start the output test.
    EXPECT_NE(engine->startOutputDeviceTest(u"/nonexistent.wav"_s), 0);
}

TEST_F(ThunderStandIn, destroyDropsTheEngineAndTheNextCreateMakesANewOne)
{
    // The engine counter covers the whole process, earlier tests included, so only the difference
    // is compared. Two creations with a destroy between them add 2.
    const int before = ThunderSimulation::enginesCreated();
    ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    ThunderEngine::destroyEngine();
    EXPECT_EQ(ThunderSimulation::currentEngine(), nullptr);
    ThunderEngine::createEngine(u"app"_s, 0, &recorder);
    EXPECT_EQ(ThunderSimulation::enginesCreated(), before + 2);
    EXPECT_EQ(ThunderSimulation::journal().entriesStartingWith(u"createEngine("_s).size(), 2);
}
