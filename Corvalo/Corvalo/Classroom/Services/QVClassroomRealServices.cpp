/*
 * Forwards the classroom's service interfaces to the shared managers, the static HTTP calls and
 * the desktop. One object implements nearly all of them, with a nested Whiteboard for the second
 * link and a sleep watcher as a member. services() bundles references to these for the session,
 * and attach() covers the opposite direction by registering the relay for incoming calls. Apart
 * from those two members it keeps only references to the managers, so the state behind each call
 * is the manager's own.
 */
#include "QVClassroomRealServices.h"

#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVReachability.h"

#include <QDesktopServices>

// Needed as a separate object because messaging and whiteboard share the virtual base
// QVClassroomLink. A class that implements both has a single connectStatus() or quit(), and in the
// outer class those go to IMManager. Here the same calls go to PPTManager.
class QVClassroomRealServices::Whiteboard final : public QVClassroomWhiteboard
{
public:
    explicit Whiteboard(PPTManager &ppt) : m_ppt(ppt) {}
    int connectStatus() const override { return m_ppt.connectStatus(); }
    void socketConnectHost() override { m_ppt.socketConnectHost(); }
    void quit() override { m_ppt.quit(); }
    void executeDisconnectServer() override { m_ppt.executeDisconnectServer(); }
    void forcedDisconnect() override { m_ppt.forcedDisconnect(); }
    void clearModel() override { m_ppt.clearModel(); }

private:
    PPTManager &m_ppt;
};

// The whiteboard is built from the parameter and not from m_ppt, because m_whiteboard is declared
// earlier in the class and is therefore initialised before m_ppt.
QVClassroomRealServices::QVClassroomRealServices(QVApp &app, IMManager &im, PPTManager &ppt, AVManager &av)
    : m_whiteboard(std::make_unique<Whiteboard>(ppt)), m_app(app), m_im(im), m_ppt(ppt), m_av(av)
{}

QVClassroomRealServices::~QVClassroomRealServices() = default;

QVClassroomServices QVClassroomRealServices::services(QVClassroomTimings timings)
{
    // The fields are filled by position: messaging, whiteboard, media, requests, system,
    // reachability, sleep, timings. Only the second and the seventh are other objects. Passing
    // *this second would also compile, but it would send the whiteboard's link calls to the
    // messaging link.
    return {*this, *m_whiteboard, *this, *this, *this, *this, m_sleep, timings};
}

void QVClassroomRealServices::attach(QVClassroomRelay &relay)
{
    // All three registrations share the relay's one token, so the single revoke in its destructor
    // ends them together. Calls can arrive from here on, so the relay's receivers must already be
    // set.
    m_im.addMultiDelegate(&relay, relay.token());
    m_ppt.addMultiDelegate(&relay, relay.token());
    m_av.addMultiDelegate(&relay, relay.token());
}

int QVClassroomRealServices::connectStatus() const
{
    return m_im.connectStatus();
}
bool QVClassroomRealServices::isJoined() const
{
    return m_im.isJoined();
}
void QVClassroomRealServices::socketConnectHost()
{
    m_im.socketConnectHost();
}
void QVClassroomRealServices::quit()
{
    m_im.quit();
}
void QVClassroomRealServices::executeDisconnectServer()
{
    m_im.executeDisconnectServer();
}
void QVClassroomRealServices::forcedDisconnect()
{
    m_im.forcedDisconnect();
}

void QVClassroomRealServices::sendClassroomCMD(qint64 notifyType, const QString &target, const QString &to,
                                               const QJsonObject &extras)
{
    m_im.sendClassroomCMD(notifyType, target, to, extras);
}

// Overridden because this class inherits the whiteboard interface too; it passes the call on so
// that both routes end at the same PPTManager.
void QVClassroomRealServices::clearModel()
{
    m_whiteboard->clearModel();
}

bool QVClassroomRealServices::isYY() const
{
    return m_av.isYY();
}
void QVClassroomRealServices::setIsYY(bool isYY)
{
    m_av.setIsYY(isYY);
}
void QVClassroomRealServices::joinChannel()
{
    m_av.joinChannel();
}
void QVClassroomRealServices::leaveChannel()
{
    m_av.leaveChannel();
}
void QVClassroomRealServices::leaveChannelAndDestroy()
{
    m_av.leaveChannelAndDestroy();
}
void QVClassroomRealServices::setClientRole(int role, bool isMute)
{
    m_av.setClientRole(role, isMute);
}
void QVClassroomRealServices::muteLocalMic(bool mute)
{
    // The classroom's interface has no second argument, so each call from here passes the same 1.
    m_av.muteLocalMic(mute, 1);
}
void QVClassroomRealServices::setPlayoutVolume(int volume)
{
    m_av.setPlayoutVolume(volume);
}
void QVClassroomRealServices::setRecordingVolume(int volume)
{
    m_av.setRecordingVolume(volume);
}
void QVClassroomRealServices::stopLocalVideoStream()
{
    m_av.stopLocalVideoStream();
}
// Hands out the very list that the facade returns, not a copy, so changes made by the caller are
// seen by the facade's other users.
QList<QVVideoSlot> &QVClassroomRealServices::videoModels()
{
    return m_av.videoModels();
}
QVVideoCanvas QVClassroomRealServices::makeCanvas(qint32 index, QWidget *host)
{
    return m_av.makeCanvas(index, host);
}
void QVClassroomRealServices::refreshVideoWithModel(const QVVideoSlot &slot)
{
    m_av.refreshVideoWithModel(slot);
}
void QVClassroomRealServices::refreshVideoWithUID(const QString &uid)
{
    m_av.refreshVideoWithUID(uid);
}

void QVClassroomRealServices::studentSetOthersCamaraStateForUid(const QString &uid)
{
    m_av.studentSetOthersCamaraStateForUid(uid);
}

void QVClassroomRealServices::stopRemoteVideoStream(const QString &uid, bool stopped)
{
    // Works only while the facade reports isYY(); with the other kit the call does nothing, and
    // the engine is not asked for at all.
    if (m_av.isYY())
        m_av.thunderEngine()->stopRemoteVideoStream(uid, stopped);
}

void QVClassroomRealServices::receiveAllRemoteVideo()
{
    // The argument is the stopped state, so false for all streams means receiving them again.
    if (m_av.isYY())
        m_av.thunderEngine()->stopAllRemoteVideoStreams(false);
}

void QVClassroomRealServices::loginAuth(QVSuccessBlock success, QVFailureBlock failure)
{
    // The blocks are moved on and not kept here, so nothing in this object has to stay alive for
    // the reply. The requests below work the same way.
    QVNetwork::loginAuthSuccess(std::move(success), std::move(failure));
}

void QVClassroomRealServices::getChannelInfo(QVSuccessBlock success, QVFailureBlock failure)
{
    QVNetwork::getChannelInfoSuccess(std::move(success), std::move(failure));
}

void QVClassroomRealServices::getChannelLiveUsersList(QVSuccessBlock success, QVFailureBlock failure)
{
    QVNetwork::getChannelLiveUsersListSuccess(std::move(success), std::move(failure));
}

void QVClassroomRealServices::getChannelHandupUsersList(QVSuccessBlock success, QVFailureBlock failure)
{
    QVNetwork::getChannelHandupUsersListSuccess(std::move(success), std::move(failure));
}

void QVClassroomRealServices::getChannelSpeakUsersList(QVSuccessBlock success, QVFailureBlock failure)
{
    QVNetwork::getChannelSpeakUsersListSuccess(std::move(success), std::move(failure));
}

void QVClassroomRealServices::getUserState(const QString &channelID, QVSuccessBlock success,
                                           QVFailureBlock failure)
{
    QVNetwork::getUserStateWithChannelID(channelID, std::move(success), std::move(failure));
}

void QVClassroomRealServices::getChannelUserInfo(const QString &openID, QVSuccessBlock success,
                                                 QVFailureBlock failure)
{
    QVNetwork::getChannelUserInfoWithOpenID(openID, std::move(success), std::move(failure));
}

void QVClassroomRealServices::layingEggs(const QString &event)
{
    // Takes no blocks, so the caller is not told how the request went.
    QVNetwork::layingEggs(event);
}

void QVClassroomRealServices::terminate(qint64 reason)
{
    m_app.setTerminateType(reason);
}

void QVClassroomRealServices::showTimetable()
{
    // There may be no timetable window, and then nothing happens. show() alone would leave an
    // already visible window behind others, so raise() follows.
    if (QWidget *timetable = m_app.timetableWC()) {
        timetable->show();
        timetable->raise();
    }
}

void QVClassroomRealServices::openURL(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void QVClassroomRealServices::setHandler(std::function<void(int status)> handler)
{
    // The handler goes to the process-wide monitor and not into this object, so destroying the
    // services does not withdraw it. Setting another one replaces it for the whole process.
    QVReachability::sharedManager().setReachabilityStatusChangeBlock(std::move(handler));
}
