/*
 * Turns the presses of the classroom's buttons into classroom commands, audio and video calls, and
 * redraws. The services, view and stage are taken anew from the session on each use, and a missing
 * view or stage only drops its own step. Windows, file choice and upload go through the seams.
 * Role, speaking mode and the list of hidden cameras live in shared objects, so the order of
 * reading, storing and announcing them matters. A log upload runs through several callbacks:
 * choose a file, read it, send it, then show a QR code or a warning if the session is still there.
 */
#include "QVClassroomControlActions.h"

#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/Classroom/Session/QVUpMic.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Settings key of the list of user ids whose cameras are hidden on this side.
const QString kCloseOtherCameraUIDArr = u"closeOtherCameraUIDArr"_s;

// The slot itself must not be null, but either canvas, or the view inside it, may be absent.
void hideCanvasView(const QVVideoSlot &slot)
{
    if (auto thunder = slot->thunderCanvas(); thunder && thunder->view)
        thunder->view->hide();
    if (auto cloud = slot->cloudCanvas(); cloud && cloud->view)
        cloud->view->hide();
}

} // namespace

// Keeps references to the session and its app, so both must outlive this object. The seams are
// moved in and cannot be changed from outside afterwards.
QVClassroomControlActions::QVClassroomControlActions(QVClassroomSession &session,
                                                     QVClassroomControlSeams seams)
    : m_session(session), m_app(session.app()), m_seams(std::move(seams))
{}

// A null member counts as not own, so the tile handlers can pass theirs on unchecked.
bool QVClassroomControlActions::own(const QVMember &member) const
{
    return member && member->openID == m_app.openID();
}

// The result can be null; the callers then treat microphone and camera as closed.
QVMember QVClassroomControlActions::ownSpeakingRecord() const
{
    return m_app.getUserWithOpenID(m_app.openID(), m_app.speakUsers());
}

// ---- Camera and mode ----

bool QVClassroomControlActions::openCamera(bool on)
{
    const auto channel = m_app.channelInfo();
    // Both directions end here outside a live lesson, before anything is changed or sent. The
    // false goes back to the panel, which puts its switch to off.
    if (!channel || channel->liveState != 2)
        return false;
    const auto &services = m_session.services();
    QVClassroomSessionView *view = m_session.view();
    const QString user = m_app.openID();
    const QVVideoSlot slot = m_session.videoModel1();
    if (on) {
        QVLogInfo("老师：打开摄像头");
        slot->setUid(user);
        if (slot->backgroudView)
            slot->backgroudView->show();
        // The present mute state goes along with the role, so opening the camera is not a request
        // to open the microphone.
        services.av.setClientRole(0, m_session.micMuted());
        m_app.changeSpeakType(4, user, 1);
        services.av.refreshVideoWithUID(user);
        if (view)
            view->showOrHiddenVideo();
        services.im.sendClassroomCMD(15, user);
        services.requests.layingEggs(u"打开自己摄像头"_s);
        return true;
    }
    QVLogInfo("老师：关闭摄像头");
    slot->setUid(QString());
    if (slot->backgroudView)
        slot->backgroudView->hide();
    // Watch-only would stop the class hearing the teacher while the microphone is open: the
    // speaking role stays.
    if (!m_session.micMuted())
        QVLogInfo("老师：关闭摄像头，麦克风开着，保留发言角色");
    services.av.stopLocalVideoStream();
    services.im.sendClassroomCMD(25, user);
    services.requests.layingEggs(u"关闭自己摄像头"_s);
    return false;
}

// The index picks one of the two modes that are not current. From "1", index 1 gives "3" and any
// other index "2"; from "2", index 1 gives "3", else "1"; from "3" or an unknown text, index 1
// gives "1", else "2".
QString QVClassroomControlActions::nextMode(const QString &current, int index)
{
    if (current == u"1"_s)
        return index == 1 ? u"3"_s : u"2"_s;
    if (current == u"2"_s)
        return index == 1 ? u"3"_s : u"1"_s;
    return index == 1 ? u"1"_s : u"2"_s;
}

void QVClassroomControlActions::sendChangeModel(int index, bool update)
{
    const auto channel = m_app.channelInfo();
    if (!channel)
        return;
    // The next mode depends on the stored one, so it is worked out before the channel is
    // overwritten, and the channel holds it before the redraws below.
    const QString mode = nextMode(channel->currentMode(), index);
    channel->setCurrentMode(mode);
    // Mode "3" is not put into the history and takes the pop-up path whatever the caller asked.
    // With "1" current, index 1 and update true, the mode becomes "3", update turns false, only
    // the pop-up and the list count are redrawn, and 3 is sent.
    if (mode == u"3"_s)
        update = false;
    else
        m_session.setHistoryMode(mode);
    QVClassroomSessionView *view = m_session.view();
    if (update && view)
        view->updateSpeak();
    else if (!update && m_seams.updatePopUpButton)
        m_seams.updatePopUpButton();
    if (view)
        view->updateListCount();
    // The mode travels as a number. nextMode returns only "1", "2" or "3", so the conversion
    // cannot fail.
    m_session.services().im.sendClassroomCMD(23, {}, {}, QJsonObject{{u"mode"_s, mode.toLongLong()}});
}

void QVClassroomControlActions::studentSetOthersCamaraStateForUidCallBack(const QString &uid,
                                                                          const QStringList &studentArr,
                                                                          bool success)
{
    // Must be read before the new list is stored at the end, since the old list tells the
    // direction. If it holds A and B, an answer about A means that A is shown again, and one about
    // C that C is now hidden.
    const bool wasHidden = m_app.userDefaults().value(kCloseOtherCameraUIDArr).toStringList().contains(uid);
    // The name in the tips is that of the speaking tile's member, not looked up from uid; without
    // a member it is empty.
    const QVMember tile = m_seams.speakerTileMember ? m_seams.speakerTileMember() : nullptr;
    const QString name = tile ? tile->realName() : QString();
    QVClassroomSessionView *view = m_session.view();
    const auto &services = m_session.services();
    // A failure leaves the stored list alone, so the next attempt goes in the same direction
    // again.
    if (!success) {
        if (view)
            view->showTipText(
                (wasHidden ? u"打开%1摄像头失败，请重试"_s : u"关闭%1摄像头失败，请重试"_s).arg(name));
        return;
    }
    if (wasHidden) {
        services.av.refreshVideoWithUID(uid);
        if (view)
            view->showTipText(tile && tile->bigCameState == 1 ? QString() : u"已显示%1摄像头"_s.arg(name));
    } else {
        // The canvas views are hidden by hand only when isYY() is false.
        if (!services.av.isYY())
            hideCanvasView(m_session.videoModel2());
        if (view)
            view->showTipText(u"已关闭%1摄像头"_s.arg(name));
    }
    m_app.userDefaults().setValue(kCloseOtherCameraUIDArr, studentArr);
}

// ---- The tiles' buttons ----

void QVClassroomControlActions::changeMICState(qint64, const QVMember &userModel)
{
    // Another member's tile or a banned microphone ends the call before anything is toggled.
    if (!own(userModel) || userModel->banState == 1)
        return;
    // The record still holds the state from before the toggle.
    const QVMember record = ownSpeakingRecord();
    m_session.microphoneAction();
    // Without a record the microphone counts as closed, and the tip says that it was opened.
    const bool wasOpen = record && record->micState == 1;
    if (QVClassroomSessionView *view = m_session.view())
        view->showTipText(wasOpen ? u"麦克风已关闭"_s : u"麦克风已打开"_s);
    m_session.services().requests.layingEggs(wasOpen ? u"关闭自己麦克风"_s : u"打开自己麦克风"_s);
}

void QVClassroomControlActions::changeCameraState(qint64, const QVMember &userModel)
{
    if (!own(userModel) || userModel->banWebcamState == 1)
        return;
    const QVMember record = ownSpeakingRecord();
    const bool on = record && record->camState == 1;
    const auto &services = m_session.services();
    // This button only sends the command and touches neither role nor stream, unlike openCamera.
    // With camState 1 it sends 25, otherwise, also without a record, 24.
    services.im.sendClassroomCMD(on ? 25 : 24, m_app.openID());
    if (QVClassroomSessionView *view = m_session.view())
        view->showTipText(on ? u"摄像头已关闭"_s : u"摄像头已打开"_s);
    services.requests.layingEggs(on ? u"关闭自己摄像头"_s : u"打开自己摄像头"_s);
}

void QVClassroomControlActions::downMICWithUserModel(const QVMember &userModel)
{
    if (!userModel)
        return;
    QVClassroomMessaging &im = m_session.services().im;
    // Role "1" takes the given member off at once. Everyone else is asked first and can take off
    // only themselves, whichever member was passed in.
    if (m_app.userRole() == u"1"_s) {
        im.sendClassroomCMD(9, userModel->openID);
        return;
    }
    QVClassroomWarning warning;
    warning.title = u"确定要下麦？"_s;
    warning.warningType = 2;
    const QString user = m_app.openID();
    // The confirm step runs later, so it holds its own copy of the user id and a plain pointer to
    // the messaging service, which must still exist by then.
    QVClassroomMessaging *link = &im;
    warning.confirm = [link, user](bool) { link->sendClassroomCMD(9, user); };
    if (QVClassroomSessionView *view = m_session.view())
        view->presentWarning(warning, false);
}

// ---- The hand-up list ----

void QVClassroomControlActions::firstUpHandAction()
{
    const QVMember first = m_app.handupUsers().at(0);
    if (first)
        m_session.services().im.sendClassroomCMD(QVWire::GoOnMic, first->openID, {},
                                                 QVUpMicExtras(m_app.listType(), first));
}

void QVClassroomControlActions::clearRaiseHandAction()
{
    // Only the command goes out; the local hand-up list is not touched here.
    m_session.services().im.sendClassroomCMD(7);
}

void QVClassroomControlActions::speakUserCommand(qint64 notifyType, const QString &target)
{
    m_session.services().im.sendClassroomCMD(notifyType, target);
}

// ---- Tool buttons ----

void QVClassroomControlActions::setting()
{
    if (m_seams.openSettings)
        m_seams.openSettings(0);
}

void QVClassroomControlActions::openPPTPanel()
{
    QVLogInfo("打开PPT面板");
    if (m_seams.openSettings)
        m_seams.openSettings(2);
}

void QVClassroomControlActions::testAction()
{
    // A missing recording seam counts as not recording, so only a running local recording blocks
    // the device check.
    if (m_seams.isLocalRecoarding && m_seams.isLocalRecoarding())
        return;
    const auto &services = m_session.services();
    // The speaking role, the local video and the stage's playback are given up before the channel
    // is left, and the device check opens last, when the lesson no longer plays or sends.
    services.av.setClientRole(1, m_session.micMuted());
    services.av.stopLocalVideoStream();
    if (QVClassroomStage *stage = m_session.stage())
        stage->stopPlay();
    services.av.leaveChannel();
    if (m_seams.openSettings)
        m_seams.openSettings(1);
    services.requests.layingEggs(u"试麦"_s);
}

void QVClassroomControlActions::showCourseware()
{
    // The page is selected before the stage changes its type, and the preview list comes after it.
    // The type is stored in the app even if view or stage is missing.
    QVClassroomSessionView *view = m_session.view();
    if (view)
        view->selectPageCourseware();
    if (QVClassroomStage *stage = m_session.stage())
        stage->changeType(1);
    if (view)
        view->showCoursewareListPreview();
    m_app.setPptType(1);
}

// Only the last extension is split off: for open id 42, "app.1.log" and the random text "x7Qa" the
// key is "LOG/42/app.1_x7Qa.log". A name without an extension gets no trailing dot. The random
// part keeps repeated uploads of one file apart.
QString QVClassroomControlActions::logKey(const QString &openID, const QString &logPath)
{
    const QFileInfo file(logPath);
    const QString suffix = file.suffix();
    QString name = file.completeBaseName() + u"_"_s + WJ::wj_getRandomString();
    if (!suffix.isEmpty())
        name += u"."_s + suffix;
    // Both texts are filled in by one call, so a "%1" or "%2" inside the open id or the file name
    // is not replaced in turn.
    return u"LOG/%1/%2"_s.arg(openID, name);
}

void QVClassroomControlActions::uploadLog(std::function<void(bool)> setButtonEnabled)
{
    // Tested before the button is disabled, because without a chooser no answer would come to
    // enable it again.
    if (!m_seams.chooseLogFile)
        return;
    if (setButtonEnabled)
        setButtonEnabled(false);
    const QString folder = QFileInfo(m_app.logPath()).absolutePath();
    // The answer enables the button first, also after a cancel, which arrives as an empty path.
    // This object must still exist when the answer comes.
    m_seams.chooseLogFile(folder, [this, setButtonEnabled](const QString &path) {
        if (setButtonEnabled)
            setButtonEnabled(true);
        if (!path.isEmpty())
            uploadToQiniu(path);
    });
}

void QVClassroomControlActions::uploadToQiniu(const QString &path)
{
    if (!m_seams.uploadFile)
        return;
    QFile file(path);
    // An unreadable file is only logged; the user sees no message. A readable one is held in
    // memory as a whole.
    if (!file.open(QIODevice::ReadOnly)) {
        QVLogWarn("日志读取失败：{}", path.toStdString());
        return;
    }
    const QByteArray data = file.readAll();
    const QString key = logKey(m_app.openID(), path);
    // The address and the dialog function are copied, so the callbacks below need nothing from
    // this object, only the guarded session.
    const QString site = m_seams.fileSiteAddress;
    auto present = m_seams.presentQRDialog;
    // The answer may come after the classroom was left.
    QPointer<QVClassroomSession> session(&m_session);
    m_seams.uploadFile(
        data, key,
        [session, site, present](const QJsonObject &answer) {
            // The QR code is built from the key in the answer, not from the one that was sent; an
            // answer without a key shows nothing.
            const QString stored = answer.value(u"key"_s).toString();
            if (!session || session->isLeft() || stored.isEmpty() || !present)
                return;
            const QImage qr = QVApp::createQRImageForString(site + u"/"_s + stored, 200, 200);
            present(u"将二维码发送给技术支持！"_s, qr);
        },
        [session](const QVNetworkError &error) {
            if (!session || session->isLeft())
                return;
            QVClassroomWarning warning;
            warning.title = u"Log upload failed!"_s;
            warning.message = error.localizedDescription;
            warning.warningType = 0;
            if (QVClassroomSessionView *view = session->view())
                view->presentWarning(warning, false);
        });
}

void QVClassroomControlActions::onlineService()
{
    // Any scheme but https opens nothing, and neither does an empty address. The report below is
    // sent in both cases.
    if (m_seams.supportURL.scheme() == u"https"_s)
        m_session.services().system.openURL(m_seams.supportURL);
    m_session.services().requests.layingEggs(u"技术支持"_s);
}
