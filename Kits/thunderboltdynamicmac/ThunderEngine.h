// The engine of the thunderboltdynamicmac stand-in. Its audio and video reach no vendor cloud:
// devices are this machine's, the room exists only in this process (see ThunderSimulation.h),
// and every call is written to the kit's journal.
#pragma once

#include "LocalMedia/VideoBindings.h"

#include "thunderboltdynamicmac/ThunderDeviceInfo.h"
#include "thunderboltdynamicmac/ThunderEventDelegate.h"
#include "thunderboltdynamicmac/ThunderVideoCanvas.h"
#include "thunderboltdynamicmac/ThunderVideoEncoderConfiguration.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace LocalMedia {
class MicLevelMeter;
class PlayoutTest;
class VideoFeed;
class VideoRenderView;
} // namespace LocalMedia

// Main thread: every operation, and every delegate call.
class ThunderEngine : public QObject
{
    Q_OBJECT
public:
    static QString getVersion();
    // Makes the engine, or returns the one that exists.
    static ThunderEngine *createEngine(const QString &appId, int sceneId, ThunderEventDelegate *delegate);
    static void destroyEngine();

    int setLogFilePath(const QString &folder);
    int setLogCallback(std::function<void(const QString &)> callback);

    int setArea(int area);
    int setMediaMode(int mode);
    int setRoomMode(int mode);
    int enableLoudspeaker(bool enabled);
    int setAudioConfig(int profile, int commutMode, int scenarioMode);
    int setVideoEncoderConfig(const ThunderVideoEncoderConfiguration &config);

    int setOutputtingDevice(const QString &deviceId);
    int setInputtingDevice(const QString &deviceId);
    int setVideoDeviceCapture(const QString &deviceId);

    // 0 when the request was taken; the room confirms with thunderEngineOnJoinRoomSuccess.
    int joinRoom(const QString &token, const QString &roomName, const QString &uid);
    int leaveRoom();

    int stopLocalAudioStream(bool stopped);
    int setMicVolume(int volume);
    int setLoudSpeakerVolume(int volume);
    // 1 mirrored, 2 not mirrored.
    int setLocalVideoMirrorMode(int mode);
    int setLocalVideoCanvas(const ThunderVideoCanvas &canvas);
    int setRemoteVideoCanvas(const ThunderVideoCanvas &canvas);
    int startVideoPreview();
    int stopVideoPreview();
    int stopLocalVideoStream(bool stopped);
    int stopRemoteVideoStream(const QString &uid, bool stopped);
    int stopAllRemoteVideoStreams(bool stopped);

    // Device checks.
    QList<ThunderDeviceInfo> enumOutputDevices();
    ThunderDeviceInfo getOutputtingDevice();
    int getOutputtingMute(bool *muted);
    int getOutputtingVolume(int *volume);
    int setOutputtingMute(bool muted);
    int setOutputtingVolume(int volume);
    int startOutputDeviceTest(const QString &soundPath);
    int stopOutputDeviceTest();

    QList<ThunderDeviceInfo> enumInputDevices();
    ThunderDeviceInfo getInputtingDevice();
    int getInputtingMute(bool *muted);
    int getInputtingVolume(int *volume);
    int setInputtingMute(bool muted);
    int setInputtingVolume(int volume);
    // Levels arrive as thunderEngineOnAudioInputDeviceTestVolume, 0 to 100.
    int startInputDeviceTest();
    int stopInputDeviceTest();

    QList<ThunderDeviceInfo> enumVideoDevices();
    ThunderDeviceInfo getVideoDeviceCapture();
    // Shows the camera inside the preview view.
    int startDeviceTest(const QString &deviceId, QWidget *preview);
    int stopDeviceTest();

    // For the simulation.
    ThunderEventDelegate *eventDelegate() const { return m_delegate; }
    bool isInRoom() const { return m_inRoom; }
    void rebindRemoteVideo(const QString &uid);

private:
    ThunderEngine(const QString &appId, ThunderEventDelegate *delegate);
    ~ThunderEngine() override;

    void record(const QString &name, const QStringList &arguments = {});
    void bindLocalVideo();
    void endDeviceTest();

    QString m_appId;
    ThunderEventDelegate *m_delegate = nullptr;
    bool m_inRoom = false;
    QString m_uid;

    QString m_outputId;
    QString m_inputId;
    QString m_cameraId;
    int m_outputVolume = 50;
    int m_inputVolume = 50;
    bool m_outputMuted = false;
    bool m_inputMuted = false;

    int m_mirrorMode = 2;
    bool m_previewRunning = false;
    bool m_localVideoStopped = false;
    std::unique_ptr<ThunderVideoCanvas> m_localCanvas;
    QHash<QString, ThunderVideoCanvas> m_remoteCanvases;
    QSet<QString> m_stoppedRemoteVideo;
    bool m_allRemoteVideoStopped = false;
    std::unique_ptr<LocalMedia::VideoFeed> m_camera;
    LocalMedia::VideoBindings m_bindings;

    std::unique_ptr<LocalMedia::PlayoutTest> m_outputTest;
    std::unique_ptr<LocalMedia::MicLevelMeter> m_inputTest;
    std::unique_ptr<LocalMedia::VideoFeed> m_testCamera;
    QPointer<QWidget> m_testPreview;
};
