// Roles, microphone, volumes and resolution.
#include "Corvalo/QVAppManager/AVManager/AVManager.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "QVLog.h"

#include <algorithm>

// The recording volume is set before the role in both branches, so a watcher is already silent
// when the kit hears of the change, and a member who joins in muted is silent before the stream
// starts.
void AVManager::setClientRole(int role, bool isMute)
{
    if (role == CloudRtcRoleLive) {
        QVLogInfo("角色切换：观众（只看不说）");
        setRecordingVolume(0);
        if (m_isYY) {
            thunderEngine()->stopLocalAudioStream(true);
        } else {
            engine()->setClientRole(CloudRtcRoleLive);
            // Queued, so the microphone is withdrawn only after the role request has been made and
            // the current event has ended.
            onMain([this] { publishLocalAudio(false); });
        }
    } else if (role == CloudRtcRoleInteractive) {
        QVLogInfo("角色切换：互动（可以发言）");
        setRecordingVolume(isMute ? 0 : int(m_app.recordingVolume()));
        if (m_isYY) {
            thunderEngine()->stopLocalAudioStream(false);
        } else {
            // Publishing waits for the kit to confirm the role.
            m_setRoleSuccess = true;
            // The flag goes up before this request because the confirmation comes on the kit's
            // thread and may arrive before the call returns; onUpdateRoleNotify() ignores one that
            // finds no request waiting.
            engine()->setClientRole(CloudRtcRoleInteractive);
        }
    }
}

void AVManager::publishLocalAudio(bool enabled)
{
    CloudRtcEngine *rtc = engine();
    rtc->publishLocalAudioStream(enabled);
    rtc->publish([](int code) { QVLogInfo("音频推流 {}", code); });
}

void AVManager::onUpdateRoleNotify(int oldRole, int newRole)
{
    QVLogInfo("RTC：角色已切换 {} -> {}", oldRole, newRole);
    bool requested = true;
    // The exchange tests and lowers the flag in one step, so one request publishes once even if
    // the role is confirmed twice. A change to another role never reaches the exchange and leaves
    // the request waiting.
    if (newRole != CloudRtcRoleInteractive || !m_setRoleSuccess.compare_exchange_strong(requested, false))
        return;
    onMain([this] { publishLocalAudio(true); });
}

int AVManager::muteLocalMic(bool mute, int mode)
{
    // Muting leaves the saved volume alone, so unmuting can read it back: with 50 saved the first
    // kit gets 0 and then 50, the second 0 and then 200.
    setRecordingVolume(mute ? 0 : int(m_app.recordingVolume()));
    if (m_isYY) {
        QVLogInfo("__ 5 __ stopLocalAudioStream {}", int(mute));
        return thunderEngine()->stopLocalAudioStream(mute);
    }
    return engine()->muteLocalMic(mute, mode);
}

int AVManager::setRecordingVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (m_isYY)
        return thunderEngine()->setMicVolume(volume);
    CloudRtcEngine *rtc = engine();
    if (!rtc)
        return -1;
    return rtc->setRecordingVolume(volume * 4);
}

int AVManager::setPlayoutVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (m_isYY)
        return thunderEngine()->setLoudSpeakerVolume(volume);
    CloudRtcEngine *rtc = engine();
    if (!rtc)
        return -1;
    // A volume of 0 also mutes every remote voice and anything above lifts that: 30 unmutes and
    // sends 120, while -5 is clamped to 0 and mutes.
    rtc->muteAllRemoteAudioPlaying(volume == 0);
    return rtc->setPlayoutVolume(volume * 4);
}

void AVManager::setVideoResolution(unsigned resolution)
{
    if (m_isYY) {
        ThunderVideoEncoderConfiguration config;
        config.playType = 1;
        if (resolution == 1) {
            config.publishMode = THUNDERPUBLISH_VIDEO_MODE_HIGHQULITY;
            QVLogInfo("视频设置：高清");
        } else if (resolution == 0) {
            config.publishMode = THUNDERPUBLISH_VIDEO_MODE_NORMAL;
            QVLogInfo("视频设置：标清");
        }
        // Sent for other values too, with the publish mode the configuration started with; the
        // second kit gets no call for those.
        thunderEngine()->setVideoEncoderConfig(config);
        return;
    }
    if (resolution == 1) {
        engine()->setCameraVideoProfile(14);
        QVLogInfo("视频设置：高清");
    } else if (resolution == 0) {
        engine()->setCameraVideoProfile(8);
        QVLogInfo("视频设置：标清");
    }
}

void AVManager::setIsCapture(bool capture)
{
    m_isCapture = capture;
    if (m_isYY) {
        QVLogInfo("__ 6 __ stopLocalAudioStream {}", int(!capture));
        thunderEngine()->stopLocalAudioStream(!capture);
    } else if (capture) {
        engine()->startAudioCapture();
    } else {
        engine()->stopAudioCapture();
    }
}

void AVManager::setIsPlayer(bool player)
{
    m_isPlayer = player;
    if (m_isYY) {
        QVLogInfo("__ 4 __ stopLocalAudioStream {}", int(!player));
        thunderEngine()->stopLocalAudioStream(!player);
    } else if (player) {
        engine()->startAudioPlayer();
    } else {
        engine()->stopAudioPlayer();
    }
}
