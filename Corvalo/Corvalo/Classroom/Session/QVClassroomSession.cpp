/*
 * Carries one classroom from loading to leaving, turning events from the network, sleep, the
 * messaging and courseware links and the audio kit into changes of the app's state, the services
 * and the window. load() makes the session current, makeSlots() gives the video slots their
 * canvases, and the first appearance joins the media room or plays the stream. Two members steer
 * what follows: m_left makes most entry points return at once, and m_restart admits one restart at
 * a time. A restart closes the links, asks for authorisation and reconnects; linkBack() then ends
 * it and lifts the mask. The view must be set before the calls that draw, since m_view is used
 * without a null check, while m_stage may be null.
 */
#include "QVClassroomSession.h"

#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Session/QVClassroomCommands.h"
#include "Corvalo/Classroom/Session/QVClassroomRules.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVLog.h"
#include "QVLogQtFormatters.h"

#include <QDir>
#include <QJsonObject>
#include <QThreadPool>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The newest loaded classroom.
QPointer<QVClassroomSession> &currentSession()
{
    // QPointer turns null when the session is destroyed, so isCurrent() never compares against a
    // stale address.
    static QPointer<QVClassroomSession> session;
    return session;
}

// Holds the last known network state, "success" or "error". endOfLessonCheck() reads it back after
// its delay to learn whether a loss still lasts.
const QString kNetWork = u"NetWork"_s;

// get_if gives null for the kind the variant does not hold, so at most one branch acts. A missing
// canvas or view is passed over.
void hideCanvasView(const QVVideoCanvas &canvas)
{
    if (auto thunder = std::get_if<std::shared_ptr<ThunderVideoCanvas>>(&canvas);
        thunder && *thunder && (*thunder)->view)
        (*thunder)->view->hide();
    if (auto cloud = std::get_if<std::shared_ptr<CloudRtcCanvas>>(&canvas); cloud && *cloud && (*cloud)->view)
        (*cloud)->view->hide();
}

// The index goes to makeCanvas() later; the canvas itself is added in makeSlots().
QVVideoSlot makeSlot(qint32 index)
{
    auto slot = std::make_shared<QVVideoModel>();
    slot->index = index;
    return slot;
}

} // namespace

// Members are built in the order of their declaration, so m_commands comes after m_app and
// m_services but before the restart state and the three slots. The constructor of
// QVClassroomCommands must therefore not read those through the reference it gets.
QVClassroomSession::QVClassroomSession(QVApp &app, QVClassroomServices services, QObject *parent)
    : QObject(parent), m_app(app), m_services(services),
      m_commands(std::make_unique<QVClassroomCommands>(*this)), m_videoModel1(makeSlot(1)),
      m_videoModel2(makeSlot(2)), m_videoModel3(makeSlot(3))
{}

QVClassroomSession::~QVClassroomSession()
{
    // The QPointer still holds this object here, because it is cleared later, in the QObject
    // destructor. The comparison in leaveObservers() therefore still works.
    leaveObservers();
}

// Turns true in load() and false as soon as a newer classroom loads or this one is left. Timers
// that fire after either event use it to drop their work.
bool QVClassroomSession::isCurrent() const
{
    return currentSession() == this && !m_left;
}

void QVClassroomSession::load()
{
    m_app.setSpeakType(1);
    m_isNewOpen = true;
    currentSession() = this;
    autoClearLocalRecordVideo();
    m_app.setCPUThan80TimeDate(QDateTime::currentDateTime());
    m_app.setLAGThan200MSDate(QDateTime::currentDateTime());

    // The handlers hold the session weakly: a newer classroom replaces them, leaving removes them.
    m_app.userDefaults().setValue(kNetWork, u"success"_s);
    QPointer<QVClassroomSession> self(this);
    m_services.reachability.setHandler([self](int status) {
        if (self)
            self->reachabilityChanged(status);
    });
    m_services.sleep.setHandler([self](bool sleeping) {
        if (!self)
            return;
        sleeping ? self->sleep() : self->wake();
    });
}

void QVClassroomSession::leaveObservers()
{
    // After a newer classroom has loaded, the handlers are that classroom's. Clearing them here
    // would cut it off from network and sleep events.
    if (currentSession() != this)
        return;
    m_services.reachability.setHandler(nullptr);
    m_services.sleep.setHandler(nullptr);
}

// Set the stage before this call, otherwise slot 3 gets null for both its tile and its host. A
// repeated call keeps existing canvases but assigns the users again.
void QVClassroomSession::makeSlots(QWidget *tile1, QWidget *preview1, QWidget *tile2, QWidget *preview2)
{
    // The canvas kind follows the kit that will draw it, so the kit is chosen first.
    const auto channel = m_app.channelInfo();
    m_services.av.setIsYY(channel && channel->cloudType == 2);
    struct Place
    {
        QVVideoSlot slot;
        QWidget *tile, *host;
    };
    const Place places[] = {{m_videoModel1, tile1, preview1},
                            {m_videoModel2, tile2, preview2},
                            {m_videoModel3, m_stage ? m_stage->backgroundView() : nullptr,
                             m_stage ? m_stage->preview() : nullptr}};
    for (const Place &entry : places) {
        // The canvas and the entry in videoModels() are added together, so this check also keeps a
        // slot from being listed twice.
        if (entry.slot->hasCanvas())
            continue;
        entry.slot->backgroudView = entry.tile;
        entry.slot->canvas = m_services.av.makeCanvas(entry.slot->index, entry.host);
        m_services.av.videoModels().append(entry.slot);
    }

    const QVMember first = m_app.speakUsers().at(0);
    const auto users = QVClassroomRules::assignSlotUsers(channel ? channel->anchorID : QString(),
                                                         channel ? channel->maximizeUserID : QString(),
                                                         first ? first->openID : QString());
    // An empty answer from the rule means no change: the slot keeps the user it had and is not
    // cleared.
    if (!users.slot1.isEmpty())
        m_videoModel1->setUid(users.slot1);
    if (!users.slot2.isEmpty())
        m_videoModel2->setUid(users.slot2);
    if (!users.slot3.isEmpty())
        m_videoModel3->setUid(users.slot3);
}

void QVClassroomSession::willAppear()
{
    const auto channel = m_app.channelInfo();
    const bool thunder = channel && channel->cloudType == 2;
    m_services.av.setIsYY(thunder);
    // The kit choice above is renewed on each appearance, the rest is for the first one.
    // m_isNewOpen is still true here and is cleared in didAppear(), which needs it for its own
    // first-time step.
    if (!m_isNewOpen || m_left)
        return;
    // Live type 1 joins the media room. Other types, and a missing channel, play the stream
    // through the stage.
    if (channel && channel->liveType == 1) {
        m_view->showAudioButtons(true);
        m_services.av.setIsYY(thunder);
        m_services.av.joinChannel();
    } else {
        m_view->fitWatchedLesson(false, false, false);
        m_view->showAudioButtons(false);
        if (m_stage)
            m_stage->play();
    }
    m_view->updateUI();
    if (m_stage)
        m_stage->hideFlowerStatistics();
}

void QVClassroomSession::didAppear()
{
    if (m_isNewOpen && !m_left) {
        m_isNewOpen = false;
        // The timer dies with the session because `this` is its context, and isCurrent() covers a
        // session that lives on after being left or replaced. The check-in then takes the same
        // path as other commands, as number 19.
        QTimer::singleShot(m_services.timings.checkIn, this, [this] {
            if (!isCurrent())
                return;
            auto checkIn = std::make_shared<QVCommandModel>();
            checkIn->notifyType = 19;
            universalCommandModel(checkIn);
        });
    }
    // Runs on later appearances too, so slot 2 gets its remote picture again when the window comes
    // back.
    if (m_services.av.isYY() && !m_videoModel2->uid().isEmpty()) {
        m_services.av.receiveAllRemoteVideo();
        m_services.av.refreshVideoWithModel(m_videoModel2);
    }
}

void QVClassroomSession::autoClearLocalRecordVideo()
{
    const QVariant stored = m_app.userDefaults().value(u"AutoClearVideo"_s);
    // Without a stored date nothing is deleted, and no date is written either.
    if (!stored.isValid())
        return;
    // The age is read here: dates and the time zone stay on the main thread.
    const QDateTime since = stored.toDateTime();
    // The limit is inclusive: a result of 59 stops here, 60 goes on to the deletion.
    if (!since.isValid() || QVClassroomRules::compareTimeForDays(since, QDateTime::currentDateTime()) < 60)
        return;
    const QString folder = m_app.allLocalRecordVideoPath();
    QVApp *app = &m_app;
    // The job captures the app and the path but not the session, so leaving the classroom during a
    // long deletion does no harm. The app object has to outlive the job.
    QThreadPool::globalInstance()->start([folder, app] {
        // An empty path must not reach QDir, which takes it as the current working directory and
        // would remove that.
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        // The user defaults are written on the main thread.
        QMetaObject::invokeMethod(
            app, [app] { app->userDefaults().setValue(u"AutoClearVideo"_s, QDateTime::currentDateTime()); },
            Qt::QueuedConnection);
    });
}

// A loss puts the mask up at once but ends the lesson only after a delay; a return waits a while
// and then looks at the messaging link. Status -1 matches neither branch and changes nothing.
void QVClassroomSession::reachabilityChanged(int status)
{
    if (m_left)
        return;
    if (status == 1 || status == 2) {
        m_app.userDefaults().setValue(kNetWork, u"success"_s);
        NotificationCenter::defaultCenter().post(u"newWorkSuccess"_s);
        // The delay gives the link time to come back by itself before networkRestoreCheck()
        // decides on a restart.
        QTimer::singleShot(m_services.timings.restoreCheck, this, [this] {
            if (isCurrent())
                networkRestoreCheck();
        });
    } else if (status == 0) {
        m_app.userDefaults().setValue(kNetWork, u"error"_s);
        abnormalDisconnect(u"网络异常，请检查网络"_s);
        NotificationCenter::defaultCenter().post(u"newWorkError"_s);
        QTimer::singleShot(m_services.timings.lossEnd, this, [this] {
            if (isCurrent())
                endOfLessonCheck();
        });
    }
}

void QVClassroomSession::endOfLessonCheck()
{
    // This is how a pending loss timer is called off: a return of the network writes "success" in
    // the meantime, and the timer then finds no "error".
    if (m_app.userDefaults().value(kNetWork).toString() != u"error"_s)
        return;
    QVLogInfo("** ==> **!!!** ==> 直播结束");
    showLessonEnded(false);
}

// Puts the app, the slots and the stage into the ended state, then refreshes the member list from
// the server. Before the first appearance is complete, only the record button and the open dialog
// are dealt with.
void QVClassroomSession::showLessonEnded(bool clearWhiteboard)
{
    m_view->setCloudRecordEnabled(false);
    m_view->closeOpenDialog();
    if (m_isNewOpen)
        return;
    const auto channel = m_app.channelInfo();
    if (channel) {
        channel->videoSize = 1;
        channel->maximizeUserID = QString();
    }
    m_videoModel3->setUid(QString());
    if (m_videoModel3->backgroudView)
        m_videoModel3->backgroudView->hide();
    if (!m_services.av.isYY()) {
        for (const QVVideoSlot &slot : m_services.av.videoModels()) {
            // Hiding waits for the next turn of the event loop. The lambda copies the shared slot,
            // so the canvas stays alive even if videoModels() is cleared before then.
            QTimer::singleShot(0, this, [slot] { hideCanvasView(slot->canvas); });
        }
    }
    m_app.setSpeakType(2);
    if (channel) {
        channel->anchor = nullptr;
        channel->liveState = 3;
    }
    if (m_stage) {
        m_stage->setPptModel(nullptr);
        m_stage->setCoursewareModel(nullptr);
    }
    if (clearWhiteboard)
        m_services.ppt.clearModel();
    if (m_stage)
        m_stage->finishClass();

    QPointer<QVClassroomSession> self(this);
    m_services.requests.getChannelLiveUsersList(
        [self](const QJsonValue &answer) {
            const QJsonObject result = answer.toObject();
            // The old member list is emptied only after a good answer, so a failed request or a
            // false "state" leaves it as it was.
            if (!self || !answer.isObject() || !result.value(u"state"_s).toBool())
                return;
            QVApp &app = self->m_app;
            app.liveUsers().removeAll();
            const QJsonArray users = result.value(u"objData"_s).toObject().value(u"users"_s).toArray();
            for (const QJsonValue &user : users)
                app.addLiveUsersWithModel(QVChannelUserModel::fromJson(user.toObject()));
            if (app.listType() == 1)
                self->m_view->reloadSideList();
        },
        [](const QVNetworkError &) {});
    m_app.handupUsers().removeAll();
    m_app.speakUsers().removeAll();
    // The microphone is open here, so the toggle mutes it and sends 11. The speaking state was set
    // to 2 above, so a ban (6) cannot make microphoneAction() return early. It comes before
    // setClientRole(), which is given the resulting mute flag.
    if (!m_micMuted)
        microphoneAction();
    m_services.av.setClientRole(1, m_micMuted);
    m_services.av.stopLocalVideoStream();
    m_view->updateUI();
}

// Closes the links before the machine sleeps and leaves reconnecting to wake(), which runs a full
// restart.
void QVClassroomSession::sleep()
{
    if (m_left)
        return;
    QVLogWarn("receiveSleepNote: PrepareForSleep");
    m_services.av.setClientRole(1, m_micMuted);
    m_services.av.leaveChannel();
    m_services.im.quit();
    m_services.ppt.quit();
    // The links are closed now: the wake's restart starts afresh.
    m_restart = Restart::None;
}

void QVClassroomSession::wake()
{
    if (m_left)
        return;
    QVLogWarn("receiveWakeNote: PrepareForSleep");
    restart();
}

void QVClassroomSession::callbackDelay(double delay)
{
    if (m_left)
        return;
    m_view->delayChanged(QVClassroomRules::shownDelay(delay), m_app.cpuUsage());
}

// Keeps three things in step: the session's mask, the app's abnormal flag and the window.
// maskChanged() comes last because the view reads maskUp() and maskTitle() back.
void QVClassroomSession::setMask(bool up, const QString &title)
{
    m_maskUp = up;
    m_maskTitle = up ? title : QString();
    m_app.setIsAbnormal(up);
    m_view->maskChanged();
}

void QVClassroomSession::abnormalDisconnect(const QString &title)
{
    if (m_left)
        return;
    if (m_stage)
        m_stage->abnormal();
    setMask(true, title);
}

// A drop during Authorising leaves the restart state alone: restart() has closed the link itself
// and still waits for the server's reply.
void QVClassroomSession::linkInterrupted()
{
    if (m_left)
        return;
    // The restart's link dropped before it joined: that attempt is over, the next one may start.
    if (m_restart == Restart::AwaitingLink)
        m_restart = Restart::None;
    abnormalDisconnect();
}

void QVClassroomSession::abnormalRestore()
{
    if (m_left)
        return;
    // Status 0 restarts at once. Other states of a link that has not joined are left to develop,
    // unlike in networkRestoreCheck(), which also restarts at status 1.
    if (m_services.im.isJoined())
        linkBack();
    else if (m_services.im.connectStatus() == 0)
        restart();
}

void QVClassroomSession::networkRestoreCheck()
{
    if (m_left)
        return;
    // Connected but never logged in counts as not back; a link ended for good stays so.
    const int status = m_services.im.connectStatus();
    if (m_services.im.isJoined())
        linkBack();
    else if (status == 0 || status == 1)
        restart();
}

void QVClassroomSession::linkBack()
{
    // A restart in progress has done its part.
    m_restart = Restart::None;
    // Many messages lead here as signs of life, so the window is told only when a mask is really
    // up.
    if (m_maskUp)
        setMask(false, {});
}

// Draw messages go to the stage's page model, single messages and closings to its courseware
// model. Other commands, and even a null model, still count as a sign of life and reach
// abnormalRestore().
void QVClassroomSession::universalPPTModel(const std::shared_ptr<PPTModel> &model)
{
    if (m_left)
        return;
    if (model && m_stage) {
        if (model->ppt_cmd == u"WHITE_BOARD_DRAW_MESSAGE"_s)
            m_stage->setPptModel(model);
        else if (model->ppt_cmd == u"WHITE_BOARD_SINGLE_MESSAGE"_s ||
                 model->ppt_cmd == u"WHITE_BOARD_SINGLE_CLOSE"_s)
            m_stage->setCoursewareModel(model);
    }
    abnormalRestore();
}

void QVClassroomSession::joinChannelComplete(bool success)
{
    if (m_left)
        return;
    if (!success) {
        QVClassroomWarning warning;
        warning.title = u"音视频服务异常。"_s;
        warning.message = u"请联系您的学习管家。"_s;
        warning.warningType = 0;
        QVClassroomSystem *system = &m_services.system;
        // Holds the system service and not the session, so the button still works if the session
        // is gone. The service must outlive the dialog.
        warning.confirm = [system](bool) { system->terminate(2); };
        m_view->presentWarning(warning, false);
        return;
    }
    if (m_services.ppt.connectStatus() != 1)
        m_services.ppt.socketConnectHost();
    const qint64 ownMic = m_app.getUserMICWithOpenID(m_app.openID());
    // Role 0 goes to those who speak. With user role 1 and microphone value 1 the volumes are set
    // up afterwards; with a speaking state of 4 or more, say 5, the method returns first and keeps
    // the present audio states. Everyone else gets just the volume setup.
    if (m_app.userRole().toLongLong() == 1 && ownMic == 1) {
        m_services.av.setClientRole(0, m_micMuted);
    } else if (m_app.speakType() >= 4) {
        m_services.av.setClientRole(0, m_micMuted);
        return;
    }
    volumeSetUp();
}

void QVClassroomSession::volumeSetUp()
{
    const qint64 playout = m_app.playoutVolume();
    m_services.av.setPlayoutVolume(int(playout));
    m_services.av.setRecordingVolume(int(m_app.recordingVolume()));
    m_speakerAvailable = true;
    // A stored playout volume of 0 counts as muted. For the microphone below, 2 means muted and
    // other values count as open.
    m_speakerMuted = playout == 0;
    m_micAvailable = true;
    m_micMuted = m_app.getUserMICWithOpenID(m_app.openID()) == 2;
    m_view->audioButtonsChanged();
}

void QVClassroomSession::videoViewHiddenWithVideoModel(const QVVideoSlot &)
{
    if (m_left)
        return;
    m_view->updateAnchorView();
    m_view->updateSpeak();
}

// Splits by live type as willAppear() does, but without the first-time check, so a restart can
// join or play again.
void QVClassroomSession::reconnectALi()
{
    if (m_left)
        return;
    const auto channel = m_app.channelInfo();
    if (channel && channel->liveType == 1) {
        m_view->showAudioButtons(true);
        m_services.av.setIsYY(channel->cloudType == 2);
        m_services.av.joinChannel();
        return;
    }
    m_view->fitWatchedLesson(false, false, false);
    m_view->showAudioButtons(false);
    if (m_stage)
        m_stage->play();
}

// Empties the app's lists, which outlive this session and would otherwise show up in the next
// classroom, then closes the links for good. m_left is never reset, so a session that was left
// cannot be used again.
void QVClassroomSession::gobackTimetale()
{
    if (m_left)
        return;
    m_services.requests.layingEggs(u"返回课表"_s);
    m_services.ppt.clearModel();
    m_tempArray.clear();
    m_discussArray.clear();
    m_app.liveUsers().removeAll();
    m_app.handupUsers().removeAll();
    m_app.speakUsers().removeAll();
    m_app.messageList().clear();
    m_app.zips().clear();
    m_app.addedDatas().clear();
    m_app.coursewares().clear();
    if (m_stage)
        m_stage->stopPlay();
    m_services.av.leaveChannelAndDestroy();
    m_services.im.executeDisconnectServer();
    m_services.ppt.executeDisconnectServer();
    m_app.setIsOpened(false);
    m_isNewOpen = true;
    // From here on sleep, wake, the network and every road into restart leave this classroom alone.
    leaveObservers();
    m_left = true;
    m_view->closeOpenDialog();
    m_view->closeWindow();
    m_services.system.showTimetable();
    if (m_stage) {
        m_stage->setPptModel(nullptr);
        m_stage->setCoursewareModel(nullptr);
    }
    m_services.ppt.clearModel();
    if (m_stage)
        m_stage->finishClass();
    // The list belongs to the media service; clearing it keeps this classroom's slots from mixing
    // with those of the next one.
    m_services.av.videoModels().clear();
    // Emitted last, so receivers find the classroom already taken down.
    emit left();
}

void QVClassroomSession::reconnectClassroom()
{
    if (m_left)
        return;
    m_app.setSpeakType(0);
    abnormalDisconnect(u"正在重连教室"_s);
    // If a restart is already running this call is ignored, but the mask has taken the new title.
    restart();
}

void QVClassroomSession::restart()
{
    if (m_left) {
        QVLogInfo("restart ignored: the classroom was left");
        return;
    }
    if (m_restart != Restart::None) {
        QVLogInfo("restart ignored: one is in progress");
        return;
    }
    // Set before the links are closed, so that a callback from closing them cannot start a second
    // restart.
    m_restart = Restart::Authorising;
    QVLogWarn("****** 一切从新开始 ******");
    if (!m_micMuted)
        microphoneAction();
    m_app.setSpeakType(-1);
    m_services.av.setClientRole(1, m_micMuted);
    m_services.av.stopLocalVideoStream();
    // Has to come before the speaking list is emptied, since the tip depends on finding the user
    // there.
    if (m_app.getUserWithOpenID(m_app.openID(), m_app.speakUsers()))
        m_view->showTipText(u"你已下麦"_s);
    // A snapshot first: changeSpeakType takes the speaking list's lock itself.
    for (const QVMember &member : m_app.speakUsers().snapshot())
        m_app.changeSpeakType(0, member->openID, 2);
    m_app.speakUsers().removeAll();
    m_view->updateSpeak();
    m_view->updateListCount();
    m_app.setSpeakType(0);
    const auto channel = m_app.channelInfo();
    if (channel && channel->liveType == 2)
        m_view->fitWatchedLesson(true, true, true);
    m_app.speakUsers().removeAll();
    m_services.av.setClientRole(1, m_micMuted);
    m_services.av.leaveChannel();
    m_services.im.quit();
    m_services.ppt.quit();
    if (m_stage)
        m_stage->stopPlay();

    QPointer<QVClassroomSession> self(this);
    m_services.requests.loginAuth(
        [self](const QJsonValue &answer) {
            if (self && !self->m_left)
                self->authorised(answer);
        },
        [self](const QVNetworkError &) {
            if (!self || self->m_left)
                return;
            // Frees the state so that a later sign of life, wake or button press can try again.
            self->m_restart = Restart::None;
            self->abnormalDisconnect(u"检测网络断开或浏览器中登录信息是否过期？"_s);
        });
}

void QVClassroomSession::authorised(const QJsonValue &answer)
{
    const QJsonObject result = answer.toObject();
    // An answer that is not an object becomes an empty one, so it fails here too, with an empty
    // mask title.
    if (!result.value(u"state"_s).toBool()) {
        m_restart = Restart::None;
        abnormalDisconnect(result.value(u"errorMsg"_s).toString());
        return;
    }
    m_app.takeChannelAuthorisation(result.value(u"objData"_s).toObject());
    // Set before connecting, so that a quick join or drop already meets the state that linkBack()
    // and linkInterrupted() expect.
    m_restart = Restart::AwaitingLink;
    reconnectALi();
    m_services.im.socketConnectHost();
}

void QVClassroomSession::universalCommandModel(const std::shared_ptr<QVCommandModel> &model)
{
    if (model && !m_left)
        m_commands->handle(*model);
}

void QVClassroomSession::universalCommandReceiptModel(const std::shared_ptr<QVCommandModel> &model)
{
    if (model && !m_left)
        m_commands->handleReceipt(*model);
}

// Not a plain read: when there is no channel or the rule says speaking is unavailable, it stores
// -1 in the app as well.
qint64 QVClassroomSession::refreshSpeakType()
{
    const auto channel = m_app.channelInfo();
    if (!channel ||
        QVClassroomRules::speakingUnavailable(channel->liveType, channel->liveState, channel->currentMode()))
        m_app.setSpeakType(-1);
    return m_app.speakType();
}

// Speaking states 4 and 5 are the open and muted forms of being on the microphone. From 4 with an
// open microphone this gives 5, command 11 and recording volume 0; pressed again it gives 4,
// command 10 and the stored volume. Callers that want to mute check micMuted() first, because this
// is a toggle.
void QVClassroomSession::microphoneAction()
{
    if (m_app.speakType() == 6)
        return;
    m_micMuted = !m_micMuted;
    m_app.setIsMICMute(m_micMuted);
    if (m_micMuted) {
        if (m_app.speakType() == 4)
            m_app.setSpeakType(5);
        m_services.im.sendClassroomCMD(11, m_app.openID());
        m_services.av.setRecordingVolume(0);
        m_services.requests.layingEggs(u"关闭自己麦克风"_s);
    } else {
        if (m_app.speakType() == 5)
            m_app.setSpeakType(4);
        m_services.im.sendClassroomCMD(10, m_app.openID());
        m_services.av.setRecordingVolume(int(m_app.recordingVolume()));
        m_services.requests.layingEggs(u"打开自己麦克风"_s);
    }
    m_view->audioButtonsChanged();
}

// Sets the state instead of toggling, so a repeated value keeps it but is announced again. The
// recording volume is not touched here.
void QVClassroomSession::changeMicMute(bool mute)
{
    if (m_app.speakType() == 6)
        return;
    m_micMuted = mute;
    m_services.im.sendClassroomCMD(mute ? 11 : 10, m_app.openID());
    if (mute && m_app.speakType() == 4)
        m_app.setSpeakType(5);
    else if (!mute && m_app.speakType() == 5)
        m_app.setSpeakType(4);
    m_view->audioButtonsChanged();
}

// States 4 to 6 ask before leaving the microphone, 3 lowers the hand and 1 raises it. In other
// states, such as -1 or 2, the button does nothing.
void QVClassroomSession::speakAction()
{
    const qint64 speakType = m_app.speakType();
    const QString user = m_app.openID();
    if (speakType >= 4 && speakType <= 6) {
        QVClassroomWarning warning;
        warning.title = u"确定要下麦？"_s;
        warning.warningType = 2;
        QPointer<QVClassroomSession> self(this);
        // The dialog may be answered after the classroom is gone or left, hence the weak pointer
        // and the m_left check.
        warning.confirm = [self, user](bool) {
            if (self && !self->m_left)
                self->m_services.im.sendClassroomCMD(9, user);
        };
        m_view->presentWarning(warning, false);
    } else if (speakType == 3) {
        m_services.im.sendClassroomCMD(6, user);
        m_services.requests.layingEggs(u"取消举手"_s);
    } else if (speakType == 1) {
        m_services.im.sendClassroomCMD(5, user);
        m_services.requests.layingEggs(u"举手"_s);
    }
}

void QVClassroomSession::speakerAction()
{
    if (!m_speakerAvailable)
        return;
    m_speakerMuted = !m_speakerMuted;
    // Muting does not overwrite the app's stored volume, so unmuting can bring it back.
    m_services.av.setPlayoutVolume(m_speakerMuted ? 0 : int(m_app.playoutVolume()));
    m_view->audioButtonsChanged();
}
