// Video tiles and cameras: numbers 14, 15 and 24 to 28 of the command engine.
#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Session/QVClassroomCommands.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// First argument of changeSpeakType(). The value sent with it is 1 or 2: Cam gets 1 on opening and
// 2 on closing, BanWebcam gets 1 on a ban and 2 when it is lifted.
enum Field { BanWebcam = 1, Cam = 4 };

// The list holds openIDs: the callers compare its entries with member->openID. It is read from the
// user defaults on each call, so a changed list counts from the next command on.
QStringList hiddenCameras(QVApp &app)
{
    return app.userDefaults().value(u"closeOtherCameraUIDArr"_s).toStringList();
}

} // namespace

// Moves the target to the large tile, slot 3, and sends whoever was enlarged before back to a
// small tile. Example: the teacher T sits in slot 1 and the student S is enlarged. Enlarging T
// empties slot 1, puts S in slot 2 and T in slot 3. Enlarging S again empties slot 2 and returns T
// to slot 1.
void QVClassroomCommands::bigVideo(const Command &command)
{
    QVApp &app = m_session.app();
    const QVClassroomServices &services = m_session.services();
    const auto channel = app.channelInfo();
    const QString target = command.model.target;
    // Taken as a copy before channel->maximizeUserID is overwritten below; both swap branches
    // still need the previous uid.
    const QString maximized = channel ? channel->maximizeUserID : QString();
    const QVMember member = app.getUserWithOpenID(target, app.speakUsers());
    if (member)
        member->bigCameState = 1;
    // A repeated command stops here, after the member's flag is set but before any slot moves. The
    // swaps below rely on the previous uid being different from the target.
    if (!maximized.isEmpty() && maximized == target)
        return;
    if (QVClassroomStage *stage = m_session.stage())
        stage->setShrinkButtonVisible(app.userRole().toLongLong() == 1);
    if (channel)
        channel->videoSize = 2;
    const QVVideoSlot slot1 = m_session.videoModel1(), slot2 = m_session.videoModel2(),
                      slot3 = m_session.videoModel3();
    const bool yy = services.av.isYY();
    if (slot1->uid() == target) {
        app.speakUsers().withLock([](QList<QVMember> &speakers) {
            for (const QVMember &speaker : speakers)
                speaker->bigCameState = 2;
        });
        slot1->setUid(QString());
        if (slot1->backgroudView)
            slot1->backgroudView->show();
        if (!maximized.isEmpty()) {
            slot2->setUid(maximized);
            if (!yy)
                setShown(slot2, true);
        }
        services.av.refreshVideoWithModel(slot2);
    }
    // Mirror of the branch above: the target leaves slot 2 and the previously enlarged user, if
    // there is one, goes to slot 1. With nobody enlarged before, slot 1 keeps its uid.
    if (slot2->uid() == target) {
        slot2->setUid(QString());
        if (!yy)
            setShown(slot2, false);
        if (!maximized.isEmpty()) {
            slot1->setUid(maximized);
            if (slot1->backgroudView)
                slot1->backgroudView->show();
            services.av.refreshVideoWithModel(slot1);
        }
    }
    if (channel)
        channel->maximizeUserID = target;
    // The uid is set even while the user's own camera is off and the tile stays hidden, because
    // openCamera() looks for exactly this state to show the tile later.
    slot3->setUid(target);
    // The user's own camera is enlarged once the user has opened it (number 24 shows it then).
    if (!isOwnCameraOff(target)) {
        if (slot3->backgroudView)
            slot3->backgroudView->show();
        services.av.refreshVideoWithModel(slot3);
    }
    m_session.view()->updateAnchorView();
    m_session.view()->updateSpeak();
    if (member) {
        // Applies the user's own choice to hide this camera to the enlarged picture too, and
        // brings the button in line with it. A target who is not among the speakers is skipped.
        for (const QString &hidden : hiddenCameras(app)) {
            if (hidden == member->openID) {
                services.av.studentSetOthersCamaraStateForUid(hidden);
                m_session.view()->initCloseOtherCameraBtnState();
            }
        }
    }
}

// Undoes bigVideo(): the uid goes back to slot 1 for the teacher or slot 2 for anyone else, and
// slot 3 is emptied and hidden.
void QVClassroomCommands::smallVideo(const Command &command)
{
    QVApp &app = m_session.app();
    const QVClassroomServices &services = m_session.services();
    const auto channel = app.channelInfo();
    const QString target = command.model.target;
    const QString maximized = channel ? channel->maximizeUserID : QString();
    if (const QVMember member = app.getUserWithOpenID(target, app.speakUsers()))
        member->bigCameState = 2;
    // Only the user who is enlarged now can be shrunk; a late command for someone else just
    // updates that member's flag. Past this point channel is not null, since a non-empty maximized
    // value can only come from it.
    if (maximized.isEmpty() || maximized != target)
        return;
    channel->videoSize = 1;
    const QVVideoSlot slot1 = m_session.videoModel1(), slot2 = m_session.videoModel2(),
                      slot3 = m_session.videoModel3();
    if (maximized == command.teacher) {
        slot1->setUid(maximized);
        if (slot1->backgroudView)
            slot1->backgroudView->show();
    } else {
        slot2->setUid(maximized);
    }
    slot3->setUid(QString());
    if (slot3->backgroudView)
        slot3->backgroudView->hide();
    channel->maximizeUserID = QString();
    const bool cameraOff = isOwnCameraOff(target);
    // Refreshes the first slot that holds the target. Slot 3 has to be emptied before this loop,
    // or the search could stop at the large tile instead of the small one.
    for (const QVVideoSlot &slot : services.av.videoModels()) {
        if (slot->uid() == target) {
            if (!cameraOff)
                services.av.refreshVideoWithModel(slot);
            break;
        }
    }
    m_session.view()->updateAnchorView();
    m_session.view()->updateSpeak();
    // Slot 2 is shown after a delay. The session may be left or destroyed in the meantime, so the
    // callback checks both, and it asks for the slot again when it runs.
    if (slot2->uid() == target && !cameraOff) {
        QPointer<QVClassroomSession> session(&m_session);
        QTimer::singleShot(QVTimings::current().smallTileReshow, &m_session, [this, session] {
            if (session && !session->isLeft())
                setShown(session->videoModel2(), true);
        });
    }
}

// Shared by closeCamera() and banCamera() for a user who loses the picture while enlarged. It only
// moves uids and hides the large tile; refreshing the views is left to the caller. showTeacherTile
// decides whether slot 1's background is shown when that user is the channel's anchor.
void QVClassroomCommands::giveUpLargeTile(const QString &maximized, bool showTeacherTile)
{
    const auto channel = m_session.app().channelInfo();
    if (!channel)
        return;
    channel->videoSize = 1;
    if (maximized == channel->anchorID) {
        m_session.videoModel1()->setUid(maximized);
        if (showTeacherTile && m_session.videoModel1()->backgroudView)
            m_session.videoModel1()->backgroudView->show();
    } else if (!maximized.isEmpty()) {
        m_session.videoModel2()->setUid(maximized);
    }
    const QVVideoSlot slot3 = m_session.videoModel3();
    slot3->setUid(QString());
    if (slot3->backgroudView)
        slot3->backgroudView->hide();
    channel->maximizeUserID = QString();
}

// False for every uid but the user's own, so other people's tiles are not held back by it. For the
// user, a missing entry in the live users counts as off, as does any camState other than 1.
bool QVClassroomCommands::isOwnCameraOff(const QString &uid) const
{
    QVApp &app = m_session.app();
    if (uid.isEmpty() || uid != app.openID())
        return false;
    const QVMember own = app.getUserWithOpenID(uid, app.liveUsers());
    return !own || own->camState != 1;
}

void QVClassroomCommands::openCamera(const Command &command)
{
    QVApp &app = m_session.app();
    const QVClassroomServices &services = m_session.services();
    const QString target = command.model.target;
    app.changeSpeakType(Cam, target, 1);
    // An enlargement of the user's video that came before the user opened the camera shows now.
    const auto channel = app.channelInfo();
    const QVVideoSlot slot3 = m_session.videoModel3();
    // Completes an enlargement that bigVideo() left hidden. All the conditions must hold: the
    // channel and slot 3 must both still name this user, so a tile given to someone else in
    // between is left alone.
    if (target == command.user && channel && channel->maximizeUserID == target && slot3->uid() == target &&
        slot3->backgroudView && slot3->backgroudView->isHidden()) {
        slot3->backgroudView->show();
        m_session.view()->updateAnchorView();
    }
    services.av.refreshVideoWithUID(target);
    if (target == command.teacher)
        m_session.view()->showOrHiddenVideo();
    else
        m_session.view()->updateSpeak();
    // On YY, the stream of a member whose camera the user has hidden is stopped again after the
    // refresh above. The order matters, because the refresh covers the target whether hidden or
    // not.
    if (services.av.isYY()) {
        const QVMember member = app.getUserWithOpenID(target, app.speakUsers());
        if (member && hiddenCameras(app).contains(member->openID))
            services.av.stopRemoteVideoStream(member->openID, true);
    }
}

void QVClassroomCommands::closeCamera(const Command &command)
{
    QVApp &app = m_session.app();
    const auto channel = app.channelInfo();
    const QString target = command.model.target;
    // Copied before giveUpLargeTile() empties the channel's field.
    const QString maximized = channel ? channel->maximizeUserID : QString();
    app.changeSpeakType(Cam, target, 2);
    if (target == command.user)
        m_session.services().av.stopLocalVideoStream();
    if (target == maximized)
        giveUpLargeTile(maximized, false);
    if (target == command.teacher) {
        m_session.view()->updateAnchorView();
        m_session.view()->showOrHiddenVideo();
    } else {
        m_session.view()->updateSpeak();
    }
}

// Records the ban, takes the target off the large tile and, if the target is this user and the
// command names no receiver in model.to, shows a tip and stops the local stream.
void QVClassroomCommands::banCamera(const Command &command)
{
    QVApp &app = m_session.app();
    const auto channel = app.channelInfo();
    const QString target = command.model.target;
    const QString maximized = channel ? channel->maximizeUserID : QString();
    app.changeSpeakType(BanWebcam, target, 1);
    if (const QVMember member = app.getUserWithOpenID(target, app.speakUsers()))
        member->banWebcamState = 1;
    if (target == maximized)
        giveUpLargeTile(maximized, true);
    if (target == command.user && command.model.to.isEmpty()) {
        m_session.view()->showTipText(u"老师禁用了你的摄像头"_s);
        m_session.services().av.stopLocalVideoStream();
    }
    // A private command is followed by numbers 25 and 26 for the same target, in that order, and
    // returns without redrawing the speakers here.
    if (command.privateToUser) {
        m_session.services().im.sendClassroomCMD(25, target);
        m_session.services().im.sendClassroomCMD(26, target);
        return;
    }
    m_session.view()->updateSpeak();
}

void QVClassroomCommands::unbanCamera(const Command &command)
{
    QVApp &app = m_session.app();
    const QString target = command.model.target;
    app.changeSpeakType(BanWebcam, target, 2);
    // Lifting the ban also records the camera as closed, so being allowed does not switch it on;
    // that takes a separate number 24.
    app.changeSpeakType(Cam, target, 2);
    if (const QVMember member = app.getUserWithOpenID(target, app.speakUsers()))
        member->banWebcamState = 2;
    if (target == command.user && command.model.to.isEmpty())
        m_session.view()->showTipText(u"老师已允许你打开摄像头"_s);
    if (command.privateToUser) {
        m_session.services().im.sendClassroomCMD(27, target);
        return;
    }
    m_session.view()->updateSpeak();
}

// Acts in mode 2 only. With automatic opening switched on, the camera is opened without a
// question; otherwise the user is asked, and the answer can switch it on for next time.
void QVClassroomCommands::inviteCamera(const Command &)
{
    if (mode() != 2)
        return;
    if (m_session.app().autoOpenCamera()) {
        openOwnCamera(u"摄像头已打开"_s);
        return;
    }
    askToOpenCamera(u"老师需要你视频发言，是否同意打开摄像头？"_s, false);
}

// Announces the user's camera with number 24 and does not touch the Cam state itself; openCamera()
// is where that is recorded. An empty refreshUid skips the video refresh.
void QVClassroomCommands::openOwnCamera(const QString &tip, const QString &refreshUid)
{
    m_session.services().im.sendClassroomCMD(24, m_session.app().openID());
    if (!refreshUid.isEmpty())
        m_session.services().av.refreshVideoWithUID(refreshUid);
    m_session.view()->showTipText(tip);
    m_session.view()->updateSpeak();
}

void QVClassroomCommands::askToOpenCamera(const QString &title, bool onMic)
{
    QVClassroomSessionView *view = m_session.view();
    // Any dialog still open is closed first, so that two questions do not stand at once.
    view->closeOpenDialog();
    QVClassroomWarning warning;
    warning.title = title;
    warning.checkTitle = u"视频发言时，自动打开摄像头"_s;
    warning.confirmTitle = u"同意"_s;
    warning.warningType = 2;
    // The dialog's callbacks may run after the session has gone, so they hold a guarded pointer
    // and also check isLeft() before they act.
    QPointer<QVClassroomSession> session(&m_session);
    const QString user = m_session.app().openID();
    warning.confirm = [session, user, onMic](bool checked) {
        if (!session || session->isLeft())
            return;
        session->services().im.sendClassroomCMD(24, user);
        // The checkbox is stored only on consent, and an unticked box stores false. Refusing
        // leaves the setting as it was.
        session->app().setAutoOpenCamera(checked);
        if (onMic)
            session->services().av.refreshVideoWithUID(user);
        session->view()->showTipText(onMic ? u"你已上麦，摄像头已打开"_s : u"摄像头已打开"_s);
        session->view()->updateSpeak();
    };
    // Refusing needs an answer only when the user has just come onto the microphone: the tip then
    // says that the microphone is on and the camera is not.
    if (onMic) {
        warning.cancel = [session] {
            if (!session || session->isLeft())
                return;
            session->view()->showTipText(u"你已上麦，摄像头未打开"_s);
            session->view()->updateSpeak();
        };
    }
    view->presentWarning(warning, true);
}
