// The media facade: the one object through which the client uses real-time audio and video.
// It drives thunderboltdynamicmac when isYY is set and the second kit otherwise.
#pragma once

#include "Corvalo/QVAppManager/AVManager/AVManagerDelegate.h"
#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"
#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"

#include "cloudrtc/CloudRtcEngine.h"
#include "Foundation/NSObject/NSObject+WJMultiDelegate.h"
#include "thunderboltdynamicmac/ThunderEngine.h"

#include <atomic>
#include <mutex>
#include <QElapsedTimer>
#include <QList>
#include <QObject>

class QSettings;
class QVApp;

class AVManager : public QObject,
                  public WJ::MultiDelegateOwner<AVManagerDelegate>,
                  private ThunderEventDelegate,
                  private CloudRtcEngineDelegate
{
    Q_OBJECT
public:
    // Any thread. The process's facade over the process's QVApp; QVApp applies changed saved
    // volumes through it from then on.
    static AVManager &sharedAV();
    // Any thread. Whether sharedAV() has made the object; the shutdown leaves one that was never made alone.
    static bool isShared();

    // Tests make their own over their own QVApp. The facade destroys the engines it made when
    // it goes, so no kit report outlives it.
    explicit AVManager(QVApp &app);
    ~AVManager() override;
    AVManager(const AVManager &) = delete;
    AVManager &operator=(const AVManager &) = delete;

    // Any thread.
    bool isYY() const { return m_isYY; }
    // The user's id in the room as the kit confirmed it; empty before a join succeeded.
    QString user_id() const;
    bool setRoleSuccess() const { return m_setRoleSuccess; }

    // Main thread from here on.
    void setIsYY(bool isYY) { m_isYY = isYY; }
    // The engines, made on first use.
    ThunderEngine *thunderEngine();
    CloudRtcEngine *engine();
    bool hasThunderEngine() const { return m_thunderEngine != nullptr; }
    bool hasEngine() const { return m_engine != nullptr; }

    // Joins the current classroom's media room; the outcome reaches joinChannelComplete().
    void joinChannel();
    // Leaves the room and keeps the engine.
    void leaveChannel();
    // Leaves the room and destroys the engine of the kit isYY names; nothing without one.
    void leaveChannelAndDestroy();

    // Roles, microphone, volumes and resolution.
    // 1 watcher (microphone not sent), 0 interactive (muted when asked); other roles are ignored.
    void setClientRole(int role, bool isMute);
    int muteLocalMic(bool mute, int mode);
    // 0 to 100, clamped; the second kit gets four times the value.
    int setRecordingVolume(int volume);
    int setPlayoutVolume(int volume);
    // 0 standard, 1 high definition.
    void setVideoResolution(unsigned resolution);
    bool isCapture() const { return m_isCapture; }
    void setIsCapture(bool capture);
    bool isPlayer() const { return m_isPlayer; }
    void setIsPlayer(bool player);

    // Video slots and canvases.
    QList<QVVideoSlot> &videoModels() { return m_videoModels; }
    // A canvas for a slot drawn into the preview view, of the kind of the kit isYY names.
    QVVideoCanvas makeCanvas(qint32 index, QWidget *preview) const;
    // Attaches the slot's canvas to its user; the user's own id gets the local preview.
    void setRemoteVideoCanvas(const QVVideoSlot &model);
    void refreshVideoWithModel(const QVVideoSlot &model);
    void refreshVideoWithUID(const QString &uid);
    void stopLocalVideoStream();
    void setCameraPirze();

    // Stops the second kit's record and playout tests.
    void stopTest();
    // Toggles whether the user receives that member's video.
    void studentSetOthersCamaraStateForUid(const QString &uid);

    bool isFirstPacket() const { return m_isFirstPacket; }

    // What QVApp calls when a saved volume changes.
    QVMediaVolume &mediaVolume() { return m_mediaVolume; }

private:
    // thunderboltdynamicmac, main thread.
    void thunderEngineOnJoinRoomSuccess(ThunderEngine *engine, const QString &room, const QString &uid,
                                        int elapsed) override;
    void thunderEngineOnRemoteVideoStopped(ThunderEngine *engine, bool stopped, const QString &uid) override;
    void thunderEngineOnRemoteVideoPlay(ThunderEngine *engine, const QString &uid, QSize size,
                                        int elapsed) override;
    void thunderEngineOnAudioInputDeviceTestVolume(ThunderEngine *engine, unsigned volume) override;
    void thunderEngineOnLocalVideoStatusChanged(ThunderEngine *engine, int status, int error) override;

    // The second kit, on its thread.
    void onUpdateRoleNotify(int oldRole, int newRole) override;
    void onFirstPacketReceived(int audioTrack, int videoTrack) override;
    void onFirstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int videoTrack) override;
    void onRemoteTrackAvailableNotify(const QString &uid, int audioTrack, int videoTrack) override;
    void onAudioPlayoutTestEnd() override;
    void onAudioRecordLevel(int level) override;

    void joinThunder();
    void joinCloud();
    void setUserID(const QString &uid);
    // Queued on the main thread, after the current event.
    void onMain(std::function<void()> work);
    bool anyListener() const;
    void publishLocalAudio(bool enabled);
    void setCloudCanvas(const QVVideoSlot &model, bool own);
    QVVideoSlot firstSlotWithUid(const QString &uid) const;
    bool mirrorsOwnVideo() const;
    QString logFolder() const;

    class MediaVolume : public QVMediaVolume
    {
    public:
        explicit MediaVolume(AVManager &av) : m_av(av) {}
        void setRecordingVolume(qint64 volume) override;
        void setPlayoutVolume(qint64 volume) override;

    private:
        AVManager &m_av;
    };

    QVApp &m_app;
    QSettings &m_userDefaults;
    MediaVolume m_mediaVolume{*this};

    std::atomic<bool> m_isYY{false};
    std::atomic<bool> m_setRoleSuccess{false};
    mutable std::mutex m_userIdLock;
    QString m_userId;
    ThunderEngine *m_thunderEngine = nullptr;
    CloudRtcEngine *m_engine = nullptr;
    QList<QVVideoSlot> m_videoModels;
    bool m_isCapture = false;
    bool m_isPlayer = false;
    bool m_isFirstPacket = false;
};
