/*
 * Runs the shared engine on two threads. Calls from the application are written to the journal
 * first; state that several threads touch then changes under m_mutex, while canvases, the camera
 * feed and the view bindings are handled on the engine's own thread through onMain. Delegate
 * reports and result blocks are queued on the kit thread, and what they change for remote users
 * goes back to the engine's thread as a queued rebindRemoteVideo. That method compares channel,
 * subscription and room state and decides whether a view gets a feed, so joining, leaving and
 * subscribing all end there. Since m_mutex is not recursive, it is released before a delegate, a
 * result block or onMain is called.
 */
#include "cloudrtc/CloudRtcEngine.h"

#include "cloudrtc/CloudRtcSimulation.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/MicLevelMeter.h"
#include "LocalMedia/PlayoutTest.h"
#include "LocalMedia/VideoFeed.h"

#include <QCoreApplication>

using LocalMedia::flag;

namespace {

CloudRtcEngine *g_engine = nullptr;
// Counts constructions and is not lowered by destroy(), so creating, destroying and creating again
// gives 2.
int g_enginesCreated = 0;

QString num(int value)
{
    return QString::number(value);
}

// Modes 0 and 3 both crop, and so does a value outside the known range.
LocalMedia::ScaleMode scaleModeOf(int renderMode)
{
    switch (renderMode) {
    case 1:
        return LocalMedia::ScaleMode::Stretch;
    case 2:
        return LocalMedia::ScaleMode::Fit;
    default:
        return LocalMedia::ScaleMode::Crop;
    }
}

void recordStatic(const QString &name, const QStringList &arguments = {})
{
    CloudRtcSimulation::journal().record(LocalMedia::call(name, arguments));
}

} // namespace

namespace CloudRtcSimulation {
CloudRtcEngine *currentEngine()
{
    return g_engine;
}
int enginesCreated()
{
    return g_enginesCreated;
}
} // namespace CloudRtcSimulation

QString CloudRtcEngine::getSdkVersion()
{
    return QStringLiteral("1.17.0-local");
}

int CloudRtcEngine::setLogDirPath(const QString &folder)
{
    recordStatic(QStringLiteral("setLogDirPath"), {folder});
    return 0;
}

int CloudRtcEngine::uploadLog()
{
    // Logs stay on this machine: nothing is uploaded.
    recordStatic(QStringLiteral("uploadLog"));
    return 0;
}

// The delegate counts only on the call that creates the engine. Later calls get the existing
// engine and their delegate is ignored until destroy() has run; the extras go to the journal and
// have no other effect.
CloudRtcEngine *CloudRtcEngine::sharedInstance(CloudRtcEngineDelegate *delegate, const QString &extras)
{
    recordStatic(QStringLiteral("sharedInstance"), {extras});
    if (!g_engine) {
        g_engine = new CloudRtcEngine(delegate);
        ++g_enginesCreated;
    }
    return g_engine;
}

// Without an engine this still leaves a journal entry, and deleting the null pointer does nothing.
// With one, it blocks until the kit thread has finished.
void CloudRtcEngine::destroy()
{
    recordStatic(QStringLiteral("destroy"));
    delete g_engine;
    g_engine = nullptr;
}

CloudRtcEngine::CloudRtcEngine(CloudRtcEngineDelegate *delegate) : m_delegate(delegate)
{
    m_thread.setObjectName(QStringLiteral("CloudRtcKit"));
    // A functor invoked on m_threadContext runs in the event loop of the thread that object
    // belongs to, so this move is what makes onKitThread reach m_thread.
    m_threadContext.moveToThread(&m_thread);
    m_thread.start();
}

CloudRtcEngine::~CloudRtcEngine()
{
    // Views let go of their feeds while the feeds still exist; the camera feed is freed only with
    // the members, after this body.
    m_bindings.unbindAll();
    m_thread.quit();
    // Queued work uses this and m_mutex, so the thread must have ended before the members go;
    // destroying a running QThread would also abort the program. Work still queued when the loop
    // ends is dropped, so its result blocks do not run.
    m_thread.wait();
}

void CloudRtcEngine::record(const QString &name, const QStringList &arguments) const
{
    CloudRtcSimulation::journal().record(LocalMedia::call(name, arguments));
}

// Always queues, even when called on the kit thread itself. Work therefore runs in the order it
// was posted and never inside the caller.
void CloudRtcEngine::onKitThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(&m_threadContext, std::move(work), Qt::QueuedConnection);
}

// The delegate is tested at delivery, on the kit thread. It is a plain pointer that the engine
// does not own, so it has to outlive the engine.
void CloudRtcEngine::report(std::function<void(CloudRtcEngineDelegate *)> call)
{
    onKitThread([this, call = std::move(call)] {
        if (m_delegate)
            call(m_delegate);
    });
}

// On the engine's own thread the effect is complete when the caller returns; from another thread
// the caller's return value comes before the work. The engine is the context object of the queued
// call, so pending work is discarded if the engine is deleted first.
void CloudRtcEngine::onMain(std::function<void()> work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

int CloudRtcEngine::setLogLevel(int level)
{
    record(QStringLiteral("setLogLevel"), {num(level)});
    return 0;
}

int CloudRtcEngine::setAutoPublish(bool autoPublish, bool autoSubscribe)
{
    record(QStringLiteral("setAutoPublish"), {flag(autoPublish), flag(autoSubscribe)});
    return 0;
}

int CloudRtcEngine::startIntelligentDenoise()
{
    record(QStringLiteral("startIntelligentDenoise"));
    return 0;
}

int CloudRtcEngine::setChannelProfile(int profile)
{
    record(QStringLiteral("setChannelProfile"), {num(profile)});
    return 0;
}

int CloudRtcEngine::setCameraVideoProfile(int profile)
{
    record(QStringLiteral("setCameraVideoProfile"), {num(profile)});
    return 0;
}

// Takes an id or a name but stores the id. An unknown device gives -1 and leaves the earlier
// choice in place.
int CloudRtcEngine::setPlayoutDevice(const QString &device)
{
    record(QStringLiteral("setPlayoutDevice"), {device});
    const auto found = LocalMedia::LocalDevices::findAudioOutput(device);
    if (!found)
        return -1;
    std::lock_guard lock(m_mutex);
    m_playoutDevice = found->id;
    return 0;
}

int CloudRtcEngine::setRecordingDevice(const QString &device)
{
    record(QStringLiteral("setRecordingDevice"), {device});
    const auto found = LocalMedia::LocalDevices::findAudioInput(device);
    if (!found)
        return -1;
    std::lock_guard lock(m_mutex);
    m_recordingDevice = found->id;
    return 0;
}

// The choice is read when startPreview makes a feed. While a feed exists a new camera has no
// effect on it: stopPreview has to drop the feed and startPreview make another.
int CloudRtcEngine::setCurrentCamera(const QString &device)
{
    record(QStringLiteral("setCurrentCamera"), {device});
    const auto found = LocalMedia::LocalDevices::findCamera(device);
    if (!found)
        return -1;
    std::lock_guard lock(m_mutex);
    m_camera = found->id;
    return 0;
}

int CloudRtcEngine::setClientRole(int role)
{
    record(QStringLiteral("setClientRole"), {num(role)});
    if (role != CloudRtcRoleInteractive && role != CloudRtcRoleLive)
        return -1;
    int old = 0;
    {
        std::lock_guard lock(m_mutex);
        // The old role is taken at the time of the request and carried to the report. A new engine
        // starts in role 1, so a first request for role 0 reports 1 and then 0.
        old = m_role;
        m_pendingRole = role;
    }
    // With confirmation switched off, m_role stays as it was and m_pendingRole keeps the request
    // for pendingRole() to show.
    if (CloudRtcSimulation::confirmsRole()) {
        report([this, old, role](CloudRtcEngineDelegate *delegate) {
            {
                // The lock ends before the delegate is called, so the delegate may call the engine
                // back, for example pendingRole(), without blocking on m_mutex.
                std::lock_guard lock(m_mutex);
                m_role = role;
                m_pendingRole = -1;
            }
            delegate->onUpdateRoleNotify(old, role);
        });
    }
    return 0;
}

// Gives -1 while no request is waiting, a value that is neither of the two roles.
int CloudRtcEngine::pendingRole() const
{
    std::lock_guard lock(m_mutex);
    return m_pendingRole;
}

void CloudRtcEngine::joinChannel(const CloudRtcAuthInfo &auth, const QString &name,
                                 std::function<void(int)> result)
{
    record(QStringLiteral("joinChannel"), {auth.userId, auth.token, auth.channel, auth.appId, auth.nonce,
                                           auth.gslb.join(u'|'), QString::number(auth.timestamp), name});
    // The code is read at the time of the call, so a later setJoinResult does not change a join
    // already under way.
    const int code = CloudRtcSimulation::joinResult();
    onKitThread([this, code, result = std::move(result)] {
        {
            std::lock_guard lock(m_mutex);
            // Set before the rebinding is queued, because rebindRemoteVideo reads it. A non-zero
            // code also clears it after an earlier successful join.
            m_inChannel = code == 0;
        }
        if (code == 0) {
            // m_remoteCanvases belongs to the main thread, so the kit thread queues the loop there
            // and does not read the hash itself.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    for (const QString &uid : m_remoteCanvases.keys())
                        rebindRemoteVideo(uid);
                },
                Qt::QueuedConnection);
        }
        if (result)
            result(code);
    });
}

int CloudRtcEngine::leaveChannel()
{
    record(QStringLiteral("leaveChannel"));
    {
        // The flag must be cleared before the loop below so that rebinding finds the channel left
        // and unbinds the views. The block must also end before onMain, which may run the loop at
        // once and lock the same mutex again.
        std::lock_guard lock(m_mutex);
        m_inChannel = false;
        m_audioPublished = false;
        m_videoPublished = false;
    }
    onMain([this] {
        for (const QString &uid : m_remoteCanvases.keys())
            rebindRemoteVideo(uid);
    });
    return 0;
}

int CloudRtcEngine::publishLocalAudioStream(bool enabled)
{
    record(QStringLiteral("publishLocalAudioStream"), {flag(enabled)});
    std::lock_guard lock(m_mutex);
    m_audioPublished = enabled;
    return 0;
}

int CloudRtcEngine::publishLocalVideoStream(bool enabled)
{
    record(QStringLiteral("publishLocalVideoStream"), {flag(enabled)});
    std::lock_guard lock(m_mutex);
    m_videoPublished = enabled;
    return 0;
}

bool CloudRtcEngine::isLocalVideoStreamPublished() const
{
    record(QStringLiteral("isLocalVideoStreamPublished"));
    std::lock_guard lock(m_mutex);
    return m_videoPublished;
}

// Only delivers the simulated code. The published flags are left alone; they follow
// publishLocalAudioStream, publishLocalVideoStream and leaveChannel.
void CloudRtcEngine::publish(std::function<void(int)> result)
{
    record(QStringLiteral("publish"));
    const int code = CloudRtcSimulation::publishResult();
    onKitThread([code, result = std::move(result)] {
        if (result)
            result(code);
    });
}

int CloudRtcEngine::startPreview()
{
    record(QStringLiteral("startPreview"));
    onMain([this] {
        if (!m_cameraFeed) {
            // The lock covers just the copy of the id and is not held while the feed is being
            // made.
            std::unique_lock lock(m_mutex);
            const QString camera = m_camera;
            lock.unlock();
            m_cameraFeed = LocalMedia::LocalDevices::makeCameraFeed(camera);
        }
        // If no feed could be made, the preview counts as stopped and bindLocalVideo binds the
        // view to nothing. The next startPreview tries again.
        m_previewRunning = m_cameraFeed != nullptr;
        bindLocalVideo();
    });
    return 0;
}

int CloudRtcEngine::stopPreview()
{
    record(QStringLiteral("stopPreview"));
    onMain([this] {
        // The order matters: with the flag cleared, bindLocalVideo takes the feed away from the
        // view, and only then is the feed destroyed. Resetting first would leave the view bound to
        // a freed feed.
        m_previewRunning = false;
        bindLocalVideo();
        m_cameraFeed.reset();
    });
    return 0;
}

int CloudRtcEngine::setLocalViewConfig(const CloudRtcCanvas &canvas)
{
    record(QStringLiteral("setLocalViewConfig"),
           {canvas.view ? QStringLiteral("view") : QStringLiteral("nil"), num(canvas.renderMode),
            num(canvas.mirrorMode)});
    onMain([this, canvas] {
        // A replaced view is unbound here, since bindLocalVideo knows only the new canvas and the
        // old view would go on showing the camera. The canvas may be set before or after
        // startPreview, as both end in bindLocalVideo.
        if (m_localCanvas && m_localCanvas->view && m_localCanvas->view != canvas.view)
            m_bindings.bind(m_localCanvas->view, nullptr);
        m_localCanvas = std::make_unique<CloudRtcCanvas>(canvas);
        bindLocalVideo();
    });
    return 0;
}

int CloudRtcEngine::setVideoEncoderConfiguration(const CloudRtcVideoEncoderConfiguration &config)
{
    record(QStringLiteral("setVideoEncoderConfiguration"),
           {QStringLiteral("mirrorMode=%1").arg(config.mirrorMode)});
    return 0;
}

int CloudRtcEngine::setRemoteViewConfig(const CloudRtcCanvas &canvas, const QString &uid)
{
    record(QStringLiteral("setRemoteViewConfig"),
           {canvas.view ? QStringLiteral("view") : QStringLiteral("nil"), num(canvas.renderMode),
            num(canvas.mirrorMode), uid});
    onMain([this, canvas, uid] {
        // This iterator is used only before the insert below, which may reallocate the hash and
        // make it invalid.
        const auto previous = m_remoteCanvases.constFind(uid);
        if (previous != m_remoteCanvases.constEnd() && previous->view && previous->view != canvas.view)
            m_bindings.bind(previous->view, nullptr);
        m_remoteCanvases.insert(uid, canvas);
        rebindRemoteVideo(uid);
    });
    return 0;
}

// Stores the request only; what is received changes with the next subscribe. A first call for a
// uid creates its entry, with subscribed already true.
int CloudRtcEngine::configRemoteCameraTrack(const QString &uid, bool preferMaster, bool enable)
{
    record(QStringLiteral("configRemoteCameraTrack"), {uid, flag(preferMaster), flag(enable)});
    std::lock_guard lock(m_mutex);
    RemoteCamera &camera = m_remoteCameras[uid];
    camera.requested = enable;
    camera.configured = true;
    return 0;
}

void CloudRtcEngine::subscribe(const QString &uid, std::function<void(const QString &)> result)
{
    record(QStringLiteral("subscribe"), {uid});
    const bool fails = CloudRtcSimulation::subscribeFails();
    onKitThread([this, uid, fails, result = std::move(result)] {
        {
            std::lock_guard lock(m_mutex);
            RemoteCamera &camera = m_remoteCameras[uid];
            // A simulated failure ends in the opposite of the request: with requested false,
            // subscribed becomes true. For a uid never configured, the new entry has requested
            // true, so a normal subscribe gives true.
            camera.subscribed = fails ? !camera.requested : camera.requested;
        }
        // Queued before the result block runs, so anything that block posts to the main thread at
        // the same priority comes after the rebinding.
        QMetaObject::invokeMethod(
            this, [this, uid] { rebindRemoteVideo(uid); }, Qt::QueuedConnection);
        if (result)
            result(uid);
    });
}

QVariantMap CloudRtcEngine::getUserInfo(const QString &uid) const
{
    record(QStringLiteral("getUserInfo"), {uid});
    std::lock_guard lock(m_mutex);
    const auto it = m_remoteCameras.constFind(uid);
    // An entry alone is not enough, because subscribe also creates one without setting configured.
    if (it == m_remoteCameras.constEnd() || !it->configured)
        return {};
    return {{QStringLiteral("requestCameraMaster"), it->requested},
            {QStringLiteral("subScribedCameraMaster"), it->subscribed}};
}

// The value is checked but not kept: 0 and 400 give 0, while -1 and 401 give -1. Calls out of
// range are journaled as well.
int CloudRtcEngine::setRecordingVolume(int volume)
{
    record(QStringLiteral("setRecordingVolume"), {num(volume)});
    return volume >= 0 && volume <= 400 ? 0 : -1;
}

int CloudRtcEngine::setPlayoutVolume(int volume)
{
    record(QStringLiteral("setPlayoutVolume"), {num(volume)});
    return volume >= 0 && volume <= 400 ? 0 : -1;
}

int CloudRtcEngine::muteAllRemoteAudioPlaying(bool muted)
{
    record(QStringLiteral("muteAllRemoteAudioPlaying"), {flag(muted)});
    return 0;
}

int CloudRtcEngine::muteLocalMic(bool muted, int mode)
{
    record(QStringLiteral("muteLocalMic"), {flag(muted), num(mode)});
    return 0;
}

int CloudRtcEngine::setBeautyEffect(bool enabled, double whitening, double smoothness)
{
    record(QStringLiteral("setBeautyEffect"),
           {flag(enabled), QString::number(whitening), QString::number(smoothness)});
    return 0;
}

void CloudRtcEngine::bindLocalVideo()
{
    if (!m_localCanvas || !m_localCanvas->view)
        return;
    CloudRtcRenderView *view = m_localCanvas->view;
    view->setScaleMode(scaleModeOf(m_localCanvas->renderMode));
    // Only mode 1 mirrors; 0 and 2 both show the picture as it is.
    view->setMirrored(m_localCanvas->mirrorMode == 1);
    m_bindings.bind(view, m_previewRunning ? m_cameraFeed.get() : nullptr);
}

// Safe to repeat, as it works out the binding afresh from the current state. A uid without a
// canvas, or whose view has been deleted and so cleared its QPointer, is skipped.
void CloudRtcEngine::rebindRemoteVideo(const QString &uid)
{
    const auto it = m_remoteCanvases.constFind(uid);
    if (it == m_remoteCanvases.constEnd() || !it->view)
        return;
    CloudRtcRenderView *view = it->view;
    view->setScaleMode(scaleModeOf(it->renderMode));
    view->setMirrored(it->mirrorMode == 1);
    bool receiving = false;
    {
        std::lock_guard lock(m_mutex);
        // For an unknown uid, value() returns a default RemoteCamera whose subscribed is true, so
        // a user's camera shows without any subscribe call once the channel is joined.
        receiving = m_inChannel && m_remoteCameras.value(uid).subscribed;
    }
    receiving = receiving && CloudRtcSimulation::room().hasVideo(uid);
    m_bindings.bind(view, receiving ? CloudRtcSimulation::room().videoOf(uid) : nullptr);
}
