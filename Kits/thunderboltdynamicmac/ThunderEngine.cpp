/*
 * Keeps the one engine of the process and carries out its room, canvas and stream calls with local
 * feeds. A call is journaled first, even if it is then refused; after that it updates the engine's
 * fields, and where a picture is affected, bindLocalVideo or rebindRemoteVideo works out from
 * those fields which feed a view should show. Because the binding is derived afresh each time, a
 * client may set canvases, mirror mode and stop marks before or after joining or starting the
 * preview. Joining is the asynchronous step: its state change and its report run later from the
 * event loop.
 */
#include "thunderboltdynamicmac/ThunderEngine.h"

#include "thunderboltdynamicmac/ThunderSimulation.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/MicLevelMeter.h"
#include "LocalMedia/PlayoutTest.h"
#include "LocalMedia/RenderHost.h"
#include "LocalMedia/VideoFeed.h"

#include <QElapsedTimer>

using LocalMedia::flag;

namespace {

ThunderEngine *g_engine = nullptr;
// Not lowered by destroyEngine: it counts engines made, not engines alive.
int g_enginesCreated = 0;

LocalMedia::ScaleMode scaleModeOf(int renderMode)
{
    switch (renderMode) {
    case 1:
        return LocalMedia::ScaleMode::Fit;
    case 2:
        return LocalMedia::ScaleMode::Stretch;
    // Any value other than 1 and 2 ends up as Crop, including ones the client made up.
    default:
        return LocalMedia::ScaleMode::Crop;
    }
}

QString num(int value)
{
    return QString::number(value);
}

} // namespace

namespace ThunderSimulation {
ThunderEngine *currentEngine()
{
    return g_engine;
}
int enginesCreated()
{
    return g_enginesCreated;
}
} // namespace ThunderSimulation

QString ThunderEngine::getVersion()
{
    return QStringLiteral("2.9.0-local");
}

// While an engine exists, a further call is journaled but its application id and delegate are
// ignored; the first delegate stays in use. To change them, destroy the engine first.
ThunderEngine *ThunderEngine::createEngine(const QString &appId, int sceneId, ThunderEventDelegate *delegate)
{
    ThunderSimulation::journal().record(
        LocalMedia::call(QStringLiteral("createEngine"), {appId, num(sceneId)}));
    if (!g_engine) {
        g_engine = new ThunderEngine(appId, delegate);
        ++g_enginesCreated;
    }
    return g_engine;
}

void ThunderEngine::destroyEngine()
{
    ThunderSimulation::journal().record(LocalMedia::call(QStringLiteral("destroyEngine")));
    // Deleting null does nothing, so a call without an engine is harmless. The pointer must be
    // cleared, or the next createEngine would return the deleted object.
    delete g_engine;
    g_engine = nullptr;
}

ThunderEngine::ThunderEngine(const QString &appId, ThunderEventDelegate *delegate)
    : m_appId(appId), m_delegate(delegate)
{}

ThunderEngine::~ThunderEngine()
{
    // The views lie in the client's widgets and can outlive the engine, so they are cut off from
    // their feeds here, while m_camera still exists.
    m_bindings.unbindAll();
}

void ThunderEngine::record(const QString &name, const QStringList &arguments)
{
    ThunderSimulation::journal().record(LocalMedia::call(name, arguments));
}

int ThunderEngine::setLogFilePath(const QString &folder)
{
    record(QStringLiteral("setLogFilePath"), {folder});
    return 0;
}

// The callback is neither kept nor called; the journal only notes whether one was given.
int ThunderEngine::setLogCallback(std::function<void(const QString &)> callback)
{
    record(QStringLiteral("setLogCallback"), {callback ? QStringLiteral("block") : QStringLiteral("nil")});
    return 0;
}

// Like the other configuration calls down to setVideoEncoderConfig, it leaves its value in the
// journal alone and reports success.
int ThunderEngine::setArea(int area)
{
    record(QStringLiteral("setArea"), {num(area)});
    return 0;
}

int ThunderEngine::setMediaMode(int mode)
{
    record(QStringLiteral("setMediaMode"), {num(mode)});
    return 0;
}

int ThunderEngine::setRoomMode(int mode)
{
    record(QStringLiteral("setRoomMode"), {num(mode)});
    return 0;
}

int ThunderEngine::enableLoudspeaker(bool enabled)
{
    record(QStringLiteral("enableLoudspeaker"), {flag(enabled)});
    return 0;
}

int ThunderEngine::setAudioConfig(int profile, int commutMode, int scenarioMode)
{
    record(QStringLiteral("setAudioConfig"), {num(profile), num(commutMode), num(scenarioMode)});
    return 0;
}

int ThunderEngine::setVideoEncoderConfig(const ThunderVideoEncoderConfiguration &config)
{
    record(QStringLiteral("setVideoEncoderConfig"),
           {QStringLiteral("playType=%1").arg(config.playType),
            QStringLiteral("publishMode=%1").arg(config.publishMode)});
    return 0;
}

int ThunderEngine::setOutputtingDevice(const QString &deviceId)
{
    record(QStringLiteral("setOutputtingDevice"), {deviceId});
    // The id is checked before it is stored, so an unknown device returns -1 and keeps the
    // previous choice. The input and camera setters follow the same rule.
    if (!LocalMedia::LocalDevices::findAudioOutput(deviceId))
        return -1;
    m_outputId = deviceId;
    return 0;
}

int ThunderEngine::setInputtingDevice(const QString &deviceId)
{
    record(QStringLiteral("setInputtingDevice"), {deviceId});
    if (!LocalMedia::LocalDevices::findAudioInput(deviceId))
        return -1;
    m_inputId = deviceId;
    return 0;
}

int ThunderEngine::setVideoDeviceCapture(const QString &deviceId)
{
    record(QStringLiteral("setVideoDeviceCapture"), {deviceId});
    if (!LocalMedia::LocalDevices::findCamera(deviceId))
        return -1;
    // A camera feed that is already open is not exchanged. The new id counts when
    // startVideoPreview next has to make a feed, which is after stopVideoPreview.
    m_cameraId = deviceId;
    return 0;
}

int ThunderEngine::joinRoom(const QString &token, const QString &roomName, const QString &uid)
{
    record(QStringLiteral("joinRoom"), {token, roomName, uid});
    const int result = ThunderSimulation::joinRoomResult();
    if (result != 0)
        return result;
    // With confirmation switched off, the call still returns 0, but the engine stays outside the
    // room and no report follows.
    if (ThunderSimulation::confirmsJoin()) {
        QElapsedTimer clock;
        clock.start();
        // Queued, so joinRoom returns before the client hears of success. Passing the engine as
        // context makes Qt drop the call if the engine is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, roomName, uid, clock] {
                // Must be set before the rebinding, which reads it to decide whether remote video
                // is received. The delegate comes last and so finds the engine in the room with
                // its canvases already bound.
                m_inRoom = true;
                m_uid = uid;
                for (const QString &remote : m_remoteCanvases.keys())
                    rebindRemoteVideo(remote);
                if (m_delegate)
                    m_delegate->thunderEngineOnJoinRoomSuccess(this, roomName, uid, int(clock.elapsed()));
            },
            Qt::QueuedConnection);
    }
    return 0;
}

int ThunderEngine::leaveRoom()
{
    record(QStringLiteral("leaveRoom"));
    m_inRoom = false;
    // With m_inRoom now false, each canvas is bound to no feed. The canvases themselves are kept,
    // so a later join can fill them again.
    for (const QString &remote : m_remoteCanvases.keys())
        rebindRemoteVideo(remote);
    return 0;
}

int ThunderEngine::stopLocalAudioStream(bool stopped)
{
    record(QStringLiteral("stopLocalAudioStream"), {flag(stopped)});
    return 0;
}

int ThunderEngine::setMicVolume(int volume)
{
    record(QStringLiteral("setMicVolume"), {num(volume)});
    // Both ends are allowed: 0 and 100 return 0, while -1 and 101 return -1. The journal has the
    // value as it was passed.
    return volume >= 0 && volume <= 100 ? 0 : -1;
}

int ThunderEngine::setLoudSpeakerVolume(int volume)
{
    record(QStringLiteral("setLoudSpeakerVolume"), {num(volume)});
    return volume >= 0 && volume <= 100 ? 0 : -1;
}

int ThunderEngine::setLocalVideoMirrorMode(int mode)
{
    record(QStringLiteral("setLocalVideoMirrorMode"), {num(mode)});
    m_mirrorMode = mode;
    bindLocalVideo();
    return 0;
}

int ThunderEngine::setLocalVideoCanvas(const ThunderVideoCanvas &canvas)
{
    record(QStringLiteral("setLocalVideoCanvas"), {canvas.uid, num(canvas.renderMode)});
    // When the canvas moves to another widget, the old view has to be released first;
    // bindLocalVideo only knows the new canvas and would leave the old one running.
    if (m_localCanvas && m_localCanvas->view && m_localCanvas->view != canvas.view)
        m_bindings.bind(LocalMedia::existingRenderViewIn(m_localCanvas->view), nullptr);
    m_localCanvas = std::make_unique<ThunderVideoCanvas>(canvas);
    bindLocalVideo();
    return 0;
}

int ThunderEngine::setRemoteVideoCanvas(const ThunderVideoCanvas &canvas)
{
    record(QStringLiteral("setRemoteVideoCanvas"), {canvas.uid, num(canvas.renderMode)});
    // A view shows one user: drop the bindings of any other canvas on the same view.
    for (auto it = m_remoteCanvases.begin(); it != m_remoteCanvases.end();) {
        // If a view showed user 7 and is now given to 8, the entry for 7 must go. Otherwise the
        // next pass over all canvases, as on a join, could bind the view back to 7. erase()
        // returns the following entry, so the iterator advances only in the other branch.
        if (it.key() != canvas.uid && it->view == canvas.view)
            it = m_remoteCanvases.erase(it);
        else
            ++it;
    }
    m_remoteCanvases.insert(canvas.uid, canvas);
    rebindRemoteVideo(canvas.uid);
    return 0;
}

int ThunderEngine::startVideoPreview()
{
    record(QStringLiteral("startVideoPreview"));
    // A second start reuses the open feed. If no camera can be had, the feed is null, the preview
    // counts as not running, and the result is -1.
    if (!m_camera)
        m_camera = LocalMedia::LocalDevices::makeCameraFeed(m_cameraId);
    m_previewRunning = m_camera != nullptr;
    bindLocalVideo();
    return m_previewRunning ? 0 : -1;
}

int ThunderEngine::stopVideoPreview()
{
    record(QStringLiteral("stopVideoPreview"));
    m_previewRunning = false;
    // The view must let go of the feed before the feed is destroyed in the next step.
    bindLocalVideo();
    m_camera.reset();
    return 0;
}

int ThunderEngine::stopLocalVideoStream(bool stopped)
{
    record(QStringLiteral("stopLocalVideoStream"), {flag(stopped)});
    // The preview does not depend on this mark: bindLocalVideo goes by m_previewRunning.
    m_localVideoStopped = stopped;
    return 0;
}

int ThunderEngine::stopRemoteVideoStream(const QString &uid, bool stopped)
{
    record(QStringLiteral("stopRemoteVideoStream"), {uid, flag(stopped)});
    const int result = ThunderSimulation::stopRemoteVideoStreamResult();
    if (result != 0)
        return result;
    // The mark is kept by user id and needs no canvas, so a user stopped in advance stays dark
    // when a canvas is set later.
    if (stopped)
        m_stoppedRemoteVideo.insert(uid);
    else
        m_stoppedRemoteVideo.remove(uid);
    rebindRemoteVideo(uid);
    return 0;
}

int ThunderEngine::stopAllRemoteVideoStreams(bool stopped)
{
    record(QStringLiteral("stopAllRemoteVideoStreams"), {flag(stopped)});
    // Kept apart from the marks of single users: if 7 was stopped alone, then all are stopped and
    // released, 7 is still stopped.
    m_allRemoteVideoStopped = stopped;
    for (const QString &remote : m_remoteCanvases.keys())
        rebindRemoteVideo(remote);
    return 0;
}

// Brings the local view in line with the current fields, so it can be called after any change.
// Without a canvas or widget it does nothing, and the stored settings wait for
// setLocalVideoCanvas.
void ThunderEngine::bindLocalVideo()
{
    if (!m_localCanvas || !m_localCanvas->view)
        return;
    LocalMedia::VideoRenderView *view = LocalMedia::renderViewIn(m_localCanvas->view);
    view->setScaleMode(scaleModeOf(m_localCanvas->renderMode));
    view->setMirrored(m_mirrorMode == 1);
    // Without a running preview the view is bound to null, which disconnects it but leaves it in
    // the widget.
    m_bindings.bind(view, m_previewRunning ? m_camera.get() : nullptr);
}

void ThunderEngine::rebindRemoteVideo(const QString &uid)
{
    const auto it = m_remoteCanvases.constFind(uid);
    if (it == m_remoteCanvases.constEnd() || !it->view)
        return;
    LocalMedia::VideoRenderView *view = LocalMedia::renderViewIn(it->view);
    view->setScaleMode(scaleModeOf(it->renderMode));
    // The mirror mode applies to the local picture only.
    view->setMirrored(false);
    // All four conditions must hold. The room is asked for the feed only when it has video for
    // this user; in any other case the view gets null and its frames stop.
    const bool receiving = m_inRoom && !m_allRemoteVideoStopped && !m_stoppedRemoteVideo.contains(uid) &&
                           ThunderSimulation::room().hasVideo(uid);
    m_bindings.bind(view, receiving ? ThunderSimulation::room().videoOf(uid) : nullptr);
}
