// The shared engine of the second kit's stand-in. Its audio and video reach no vendor cloud:
// devices are this machine's, the channel exists only in this process (see CloudRtcSimulation.h),
// and every call is written to the kit's journal. Reports and result blocks run on the kit's
// own thread, as the real kit's do.
#pragma once

#include "LocalMedia/VideoBindings.h"

#include "cloudrtc/CloudRtcEngineDelegate.h"
#include "cloudrtc/CloudRtcTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <QHash>
#include <QList>
#include <QObject>
#include <QThread>
#include <QVariantMap>

namespace LocalMedia {
class MicLevelMeter;
class PlayoutTest;
class VideoFeed;
class VideoRenderView;
} // namespace LocalMedia

class CloudRtcEngine : public QObject
{
    Q_OBJECT
public:
    // Main thread.
    static QString getSdkVersion();
    static int setLogDirPath(const QString &folder);
    static int uploadLog();
    // The shared engine, made on the first call with the delegate and the extras (JSON text).
    static CloudRtcEngine *sharedInstance(CloudRtcEngineDelegate *delegate, const QString &extras);
    static void destroy();

    // Any thread.
    int setLogLevel(int level);
    int setAutoPublish(bool autoPublish, bool autoSubscribe);
    int startIntelligentDenoise();
    int setChannelProfile(int profile);
    // 8 standard, 14 high definition, for the camera track.
    int setCameraVideoProfile(int profile);

    int setPlayoutDevice(const QString &deviceIdOrName);
    int setRecordingDevice(const QString &deviceIdOrName);
    int setCurrentCamera(const QString &deviceIdOrName);

    // Confirmed later by onUpdateRoleNotify.
    int setClientRole(int role);
    // The result block runs on the kit's thread: 0 joined, else an error code.
    void joinChannel(const CloudRtcAuthInfo &auth, const QString &name, std::function<void(int code)> result);
    int leaveChannel();

    int publishLocalAudioStream(bool enabled);
    int publishLocalVideoStream(bool enabled);
    bool isLocalVideoStreamPublished() const;
    // The result block runs on the kit's thread.
    void publish(std::function<void(int code)> result);

    int startPreview();
    int stopPreview();
    int setLocalViewConfig(const CloudRtcCanvas &canvas);
    int setVideoEncoderConfiguration(const CloudRtcVideoEncoderConfiguration &config);
    int setRemoteViewConfig(const CloudRtcCanvas &canvas, const QString &uid);

    int configRemoteCameraTrack(const QString &uid, bool preferMaster, bool enable);
    // The result block runs on the kit's thread with the user id it subscribed.
    void subscribe(const QString &uid, std::function<void(const QString &uid)> result);
    // "requestCameraMaster" and "subScribedCameraMaster" once the user's camera was configured.
    QVariantMap getUserInfo(const QString &uid) const;

    // 0 to 400.
    int setRecordingVolume(int volume);
    int setPlayoutVolume(int volume);
    int muteAllRemoteAudioPlaying(bool muted);
    int muteLocalMic(bool muted, int mode);
    int setBeautyEffect(bool enabled, double whitening, double smoothness);

    int startAudioCapture();
    int stopAudioCapture();
    int startAudioPlayer();
    int stopAudioPlayer();

    // Device checks. The first entry of each audio list names the system's current device.
    QList<CloudRtcDeviceInfo> getAudioPlayoutDevices() const;
    QList<CloudRtcDeviceInfo> getAudioCaptureDevices() const;
    QList<CloudRtcDeviceInfo> getCameraList() const;
    // Plays the file on the named device the given number of times; onAudioPlayoutTestEnd follows.
    int startPlayoutTest(const QString &deviceName, const QString &path, int loopCycles);
    int stopPlayoutTest();
    // Levels arrive as onAudioRecordLevel, 0 to 10.
    int startRecordTest(const QString &deviceName);
    int stopRecordTest();

    // For the simulation.
    QThread *kitThread() { return &m_thread; }
    void onKitThread(std::function<void()> work);
    void report(std::function<void(CloudRtcEngineDelegate *)> call);
    void rebindRemoteVideo(const QString &uid);
    int pendingRole() const;

private:
    explicit CloudRtcEngine(CloudRtcEngineDelegate *delegate);
    ~CloudRtcEngine() override;

    void record(const QString &name, const QStringList &arguments = {}) const;
    // Runs at once on the main thread, else queued there.
    void onMain(std::function<void()> work);
    void bindLocalVideo();

    CloudRtcEngineDelegate *m_delegate = nullptr;
    QThread m_thread;
    QObject m_threadContext;

    mutable std::mutex m_mutex;
    bool m_inChannel = false;
    int m_role = CloudRtcRoleLive;
    int m_pendingRole = -1;
    bool m_audioPublished = false;
    bool m_videoPublished = false;
    QString m_playoutDevice;
    QString m_recordingDevice;
    QString m_camera;
    struct RemoteCamera
    {
        bool requested = true;
        bool subscribed = true;
        bool configured = false;
    };
    QHash<QString, RemoteCamera> m_remoteCameras;

    // Main thread.
    bool m_previewRunning = false;
    std::unique_ptr<CloudRtcCanvas> m_localCanvas;
    QHash<QString, CloudRtcCanvas> m_remoteCanvases;
    std::unique_ptr<LocalMedia::VideoFeed> m_cameraFeed;
    LocalMedia::VideoBindings m_bindings;
    std::unique_ptr<LocalMedia::PlayoutTest> m_playoutTest;
    std::unique_ptr<LocalMedia::MicLevelMeter> m_recordTest;
};
