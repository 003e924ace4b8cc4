// The classroom's services over the real links, media facade, HTTP client and process; the
// program makes one set per classroom window, tests make one over their own links.
#pragma once

#include "Corvalo/Classroom/Services/QVClassroomServices.h"
#include "Corvalo/Classroom/Services/QVSleepWatcher.h"

// Names are enough here, because the header uses these types only as references; the .cpp includes
// the full definitions.
class AVManager;
class IMManager;
class PPTManager;
class QVApp;
class QVClassroomRelay;

// Main thread.
class QVClassroomRealServices final : private QVClassroomMessaging,
                                      private QVClassroomWhiteboard,
                                      private QVClassroomMedia,
                                      private QVClassroomRequests,
                                      private QVClassroomSystem,
                                      private QVClassroomReachability
{
public:
    // The four objects are kept by reference and not owned, so each has to outlive this one.
    QVClassroomRealServices(QVApp &app, IMManager &im, PPTManager &ppt, AVManager &av);
    // Defined in the .cpp, where Whiteboard is a complete type; the unique_ptr below could not
    // delete it from an inline destructor here.
    ~QVClassroomRealServices() override;

    // The one way to reach the interfaces, since the bases are private and convert only inside the
    // class. The result refers to this object and its members without owning them, so it must not
    // be used after this object is gone. Without an argument the timings keep their defaults, such
    // as 1000 ms for checkIn.
    QVClassroomServices services(QVClassroomTimings timings = {});
    // Registers the relay with the two links and the media facade; its token ends it.
    void attach(QVClassroomRelay &relay);

private:
    // QVClassroomMessaging
    int connectStatus() const override;
    bool isJoined() const override;
    void socketConnectHost() override;
    void quit() override;
    void executeDisconnectServer() override;
    void forcedDisconnect() override;
    void sendClassroomCMD(qint64 notifyType, const QString &target, const QString &to,
                          const QJsonObject &extras) override;

    // The whiteboard link, behind the same link calls.
    class Whiteboard;
    // Owned here and handed out by reference in services(), so its address must stay the same for
    // as long as the session runs.
    std::unique_ptr<Whiteboard> m_whiteboard;
    void clearModel() override;

    // QVClassroomMedia
    bool isYY() const override;
    void setIsYY(bool isYY) override;
    void joinChannel() override;
    void leaveChannel() override;
    void leaveChannelAndDestroy() override;
    void setClientRole(int role, bool isMute) override;
    void muteLocalMic(bool mute) override;
    void setPlayoutVolume(int volume) override;
    void setRecordingVolume(int volume) override;
    void stopLocalVideoStream() override;
    // A live reference into the facade, which callers may change in place.
    QList<QVVideoSlot> &videoModels() override;
    QVVideoCanvas makeCanvas(qint32 index, QWidget *host) override;
    void refreshVideoWithModel(const QVVideoSlot &slot) override;
    void refreshVideoWithUID(const QString &uid) override;
    void studentSetOthersCamaraStateForUid(const QString &uid) override;
    // This call and receiveAllRemoteVideo() have an effect only while isYY() is true.
    void stopRemoteVideoStream(const QString &uid, bool stopped) override;
    void receiveAllRemoteVideo() override;

    // QVClassroomRequests
    void loginAuth(QVSuccessBlock success, QVFailureBlock failure) override;
    void getChannelInfo(QVSuccessBlock success, QVFailureBlock failure) override;
    void getChannelLiveUsersList(QVSuccessBlock success, QVFailureBlock failure) override;
    void getChannelHandupUsersList(QVSuccessBlock success, QVFailureBlock failure) override;
    void getChannelSpeakUsersList(QVSuccessBlock success, QVFailureBlock failure) override;
    void getUserState(const QString &channelID, QVSuccessBlock success, QVFailureBlock failure) override;
    void getChannelUserInfo(const QString &openID, QVSuccessBlock success, QVFailureBlock failure) override;
    void layingEggs(const QString &event) override;

    // QVClassroomSystem
    void terminate(qint64 reason) override;
    void showTimetable() override;
    void openURL(const QUrl &url) override;

    // QVClassroomReachability
    void setHandler(std::function<void(int status)> handler) override;

    // Also what terminate() and showTimetable() act on, so both affect the whole program and not
    // just one classroom.
    QVApp &m_app;
    IMManager &m_im;
    PPTManager &m_ppt;
    AVManager &m_av;
    // Held by value, so each set of services has its own watcher. It is a separate object and not
    // another base, unlike reachability, which goes through a shared monitor.
    QVSleepWatcher m_sleep;
};
