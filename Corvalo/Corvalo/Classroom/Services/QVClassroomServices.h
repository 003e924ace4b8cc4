// What the classroom sends and asks of the rest of the client, behind small interfaces so that
// tests put fakes where the stand-in school is not the point. The program installs the real ones
// (QVClassroomRealServices) over the shared links, media facade and HTTP client.
#pragma once

#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class PPTModel;
class QWidget;

// Main thread, all of them.

// One socket link: 0 interrupted, 1 connected, 2 closed by the client, 3 forced off.
class QVClassroomLink
{
public:
    virtual ~QVClassroomLink() = default;
    virtual int connectStatus() const = 0;
    virtual void socketConnectHost() = 0;
    // Quit message and close; the link reconnects by itself unless it was ended for good.
    virtual void quit() = 0;
    // Ended for good as closed by the client (status 2).
    virtual void executeDisconnectServer() = 0;
    // Ended for good as forced off (status 3).
    virtual void forcedDisconnect() = 0;
};

class QVClassroomMessaging : public virtual QVClassroomLink
{
public:
    // Logged in and joined the classroom's group on the current connection: the link is back.
    virtual bool isJoined() const = 0;
    // Without a receiver the command reaches everyone, the sender included.
    virtual void sendClassroomCMD(qint64 notifyType, const QString &target = {}, const QString &to = {},
                                  const QJsonObject &extras = {}) = 0;
};

class QVClassroomWhiteboard : public virtual QVClassroomLink
{
public:
    virtual void clearModel() = 0;
};

// The media facade as the classroom drives it.
class QVClassroomMedia
{
public:
    virtual ~QVClassroomMedia() = default;
    virtual bool isYY() const = 0;
    virtual void setIsYY(bool isYY) = 0;
    virtual void joinChannel() = 0;
    virtual void leaveChannel() = 0;
    virtual void leaveChannelAndDestroy() = 0;
    // 0 interactive, 1 watch only.
    virtual void setClientRole(int role, bool isMute) = 0;
    virtual void muteLocalMic(bool mute) = 0;
    virtual void setPlayoutVolume(int volume) = 0;
    virtual void setRecordingVolume(int volume) = 0;
    virtual void stopLocalVideoStream() = 0;
    virtual QList<QVVideoSlot> &videoModels() = 0;
    // A canvas of the kit that isYY names, drawn into the host.
    virtual QVVideoCanvas makeCanvas(qint32 index, QWidget *host) = 0;
    virtual void refreshVideoWithModel(const QVVideoSlot &slot) = 0;
    virtual void refreshVideoWithUID(const QString &uid) = 0;
    // Toggles whether the user receives that member's video ("closeOtherCameraUIDArr").
    virtual void studentSetOthersCamaraStateForUid(const QString &uid) = 0;
    // thunderboltdynamicmac: stop or resume receiving one member's video.
    virtual void stopRemoteVideoStream(const QString &uid, bool stopped) = 0;
    // thunderboltdynamicmac: receive every remote video stream again.
    virtual void receiveAllRemoteVideo() = 0;
};

// The few HTTP requests of the classroom; blocks arrive on the main thread.
class QVClassroomRequests
{
public:
    virtual ~QVClassroomRequests() = default;
    virtual void loginAuth(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getChannelInfo(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getChannelLiveUsersList(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getChannelHandupUsersList(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getChannelSpeakUsersList(QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getUserState(const QString &channelID, QVSuccessBlock success, QVFailureBlock failure) = 0;
    virtual void getChannelUserInfo(const QString &openID, QVSuccessBlock success,
                                    QVFailureBlock failure) = 0;
    virtual void layingEggs(const QString &event) = 0;
};

// What the classroom asks of the process: the quit, the timetable window, the browser.
class QVClassroomSystem
{
public:
    virtual ~QVClassroomSystem() = default;
    // QVApp's termination reason; the application quits.
    virtual void terminate(qint64 reason) = 0;
    virtual void showTimetable() = 0;
    virtual void openURL(const QUrl &url) = 0;
};

// The shared reachability monitor: one handler, the newest classroom's.
class QVClassroomReachability
{
public:
    virtual ~QVClassroomReachability() = default;
    virtual void setHandler(std::function<void(int status)> handler) = 0;
};

// System sleep and wake; the handler gets true before sleep and false after wake.
class QVClassroomSleep
{
public:
    virtual ~QVClassroomSleep() = default;
    virtual void setHandler(std::function<void(bool sleeping)> handler) = 0;
};

// The classroom's delayed steps.
struct QVClassroomTimings
{
    using ms = std::chrono::milliseconds;
    ms checkIn{1000};                                           // first appearance -> command 19
    ms restoreCheck = QVTimings::current().networkRestoreCheck; // network back -> restore check
    ms lossEnd = QVTimings::current().networkLossEnd;           // network lost -> end-of-lesson check
    ms popViewLinger{300};                                      // pointer left the record button
};

// Everything the session uses; each reference outlives the session.
struct QVClassroomServices
{
    QVClassroomMessaging &im;
    QVClassroomWhiteboard &ppt;
    QVClassroomMedia &av;
    QVClassroomRequests &requests;
    QVClassroomSystem &system;
    QVClassroomReachability &reachability;
    QVClassroomSleep &sleep;
    QVClassroomTimings timings;
};
