// Speaking and hand-raising: numbers 5 to 13, 23 and 29 of the command engine.
#include "Corvalo/Classroom/Session/QVClassroomCommands.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace {

// Fields of QVApp::changeSpeakType.
enum Field { Ban = 0, BanWebcam = 1, Handup = 2, Mic = 3, Cam = 4, UpMic = 6 };

} // namespace

// The user's own state becomes 3 even if the live list does not know the sender. The hand-up list
// and the member's field change only for a sender found there.
void QVClassroomCommands::handup(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    if (command.byUser)
        app.setSpeakType(3);
    if (const QVMember sender = app.getUserWithOpenID(command.model.from, app.liveUsers())) {
        app.addHandupUsersWithModel(sender);
        if (app.listType() != 0)
            view->reloadSideList();
        app.changeSpeakType(Handup, command.model.from, 1);
    }
    view->updateListCount();
    view->updateSpeak();
}

void QVClassroomCommands::cancelHandup(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    // Mode 3 leads to state 2, where the speak button does nothing; other modes lead to 1, from
    // which the hand can be raised again.
    if (command.byUser)
        app.setSpeakType(mode() == 3 ? 2 : 1);
    // Looks in the hand-up list, so a second cancel from the same member finds nothing and changes
    // no list.
    if (const QVMember sender = app.getUserWithOpenID(command.model.from, app.handupUsers())) {
        app.removeHandupUsersWithModel(sender);
        if (app.listType() != 0)
            view->reloadSideList();
        app.changeSpeakType(Handup, command.model.from, 2);
    }
    view->updateSpeak();
    view->updateListCount();
}

// Carries no sender to look up: the whole list goes at once, and the side list is reloaded
// whatever its type.
void QVClassroomCommands::clearHandup(const Command &)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    app.setSpeakType(mode() == 3 ? 2 : 1);
    app.handupUsers().removeAll();
    view->reloadSideList();
    view->updateSpeak();
    view->updateListCount();
}

// Puts the target on the microphone. In these fields 1 means on and 2 off, so the member starts
// without bans and with the camera off. Slot 2 takes the target even when the live list does not
// hold it, while the speaking list needs the member found there.
void QVClassroomCommands::upMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QString target = command.model.target;
    app.changeSpeakType(UpMic, target, 1);
    app.changeSpeakType(Ban, target, 2);
    app.changeSpeakType(Cam, target, 2);
    app.changeSpeakType(BanWebcam, target, 2);
    if (command.byUser)
        app.setSpeakType(4);
    m_session.videoModel2()->setUid(target);
    const QVMember member = app.getUserWithOpenID(target, app.liveUsers());
    if (member && member->openID == command.user)
        app.setSpeakType(member->banState == 1 ? 6 : member->micState == 1 ? 4 : 5);
    if (member) {
        app.addSpeakUsersWithModel(member);
        app.removeHandupUsersWithModel(member);
        if (app.listType() != 0)
            view->reloadSideList();
    }
    if (target == command.user) {
        if (!m_session.micMuted())
            app.changeSpeakType(Mic, command.user, 1);
        // Must come before changeMicMute(), which returns at once in state 6 and would leave the
        // microphone muted. It also replaces the state worked out from the member above.
        app.setSpeakType(4);
        m_session.services().av.setClientRole(0, m_session.micMuted());
        m_session.changeMicMute(false);
        // Mode 2 is the one with a camera step: the camera opens directly when the app is set to
        // do so, otherwise the user is asked.
        if (mode() == 2) {
            app.changeSpeakType(Cam, command.user, 2);
            if (app.autoOpenCamera()) {
                openOwnCamera(u"你已上麦，摄像头已打开"_s, target);
            } else {
                const qint64 type = command.model.extras.value(u"type"_s).toVariant().toLongLong();
                // A missing "type" also reads as 0, so its presence is checked separately. Type 0
                // gives the invitation, 1 the notice that video speaking was turned on, and a
                // missing type or, say, 5 gives the request.
                const bool known = command.model.extras.contains(u"type"_s);
                askToOpenCamera(!known || (type != 0 && type != 1) ? u"老师需要你打开摄像头，是否同意？"_s
                                : type == 0 ? u"老师邀请你视频发言，是否同意打开摄像头？"_s
                                            : u"老师开启了视频发言，是否同意打开摄像头？"_s,
                                true);
            }
        }
    } else {
        view->updateSpeak();
    }
    view->updateListCount();
    view->initCloseOtherCameraBtnState();
}

// Undoes upMic(): member fields, the user's own audio and role, the speaking list, then slots 2
// and 3. The redraws stand at the end so that they read the finished state.
void QVClassroomCommands::downMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QVClassroomServices &services = m_session.services();
    const QString target = command.model.target;
    app.userDefaults().remove(u"closeOtherCameraUIDArr"_s);
    // Done while the member is still in the speaking list, from which it is removed further down.
    if (const QVMember speaker = app.getUserWithOpenID(target, app.speakUsers()))
        speaker->bigCameState = 2;
    app.changeSpeakType(UpMic, target, 2);
    app.changeSpeakType(Ban, target, 2);
    app.changeSpeakType(Cam, target, 2);
    app.changeSpeakType(BanWebcam, target, 2);
    if (command.byUser)
        app.setSpeakType(1);
    if (target == command.user) {
        // Mutes first, so that the role change below is given the muted flag. The check is needed
        // because microphoneAction() toggles and would open a muted microphone.
        if (!m_session.micMuted())
            m_session.microphoneAction();
        services.av.setClientRole(1, m_session.micMuted());
        services.av.stopLocalVideoStream();
        view->showTipText(command.byTeacher ? u"老师已抱你下麦"_s : u"你已下麦"_s);
        view->closeOpenDialog();
    }
    const QVMember member = app.getUserWithOpenID(target, app.speakUsers());
    if (member && member->openID == command.user) {
        const auto channel = app.channelInfo();
        // Mode 3 or live state 3 gives 2, so no hand can be raised; otherwise 1. With mode 2 and
        // live state 2, for example, the user may raise the hand again.
        app.setSpeakType(mode() == 3 ? 2 : (channel && channel->liveState == 3) ? 2 : 1);
    }
    if (member) {
        app.removeSpeakUsersWithModel(member);
        if (app.listType() != 0)
            view->reloadSideList();
    }
    const QVVideoSlot slot2 = m_session.videoModel2();
    // Slot 2 may already show somebody else, so it is emptied only if it still belongs to the
    // target.
    if (slot2->uid() == target) {
        slot2->setUid(QString());
        if (!services.av.isYY()) {
            if (slot2->backgroudView)
                slot2->backgroudView->show();
            if (auto cloud = slot2->cloudCanvas(); cloud && cloud->view)
                cloud->view->hide();
        }
    }
    const auto channel = app.channelInfo();
    const QVVideoSlot slot3 = m_session.videoModel3();
    // Either sign is enough that the target was enlarged: the slot's user or the channel's ID.
    // Both are reset together, and the slot is refreshed after its user is cleared.
    if (slot3->uid() == target || (channel && channel->maximizeUserID == target)) {
        if (channel) {
            channel->videoSize = 1;
            channel->maximizeUserID = QString();
        }
        slot3->setUid(QString());
        if (slot3->backgroudView)
            slot3->backgroudView->hide();
        services.av.refreshVideoWithModel(slot3);
    }
    view->updateSpeak();
    view->updateListCount();
    view->updateAnchorView();
}

// Four cases: a member who is not the teacher reports an open microphone, the teacher opens this
// user's, the teacher reports the teacher's own (empty `to`), or the command is meant for someone
// else and just redraws.
void QVClassroomCommands::openMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QVCommandModel &model = command.model;
    if (!command.byTeacher) {
        app.changeSpeakType(Mic, model.from, 1);
        const QVMember sender = app.getUserWithOpenID(model.from, app.speakUsers());
        if (sender && sender->openID == command.user) {
            if (app.speakType() == 5)
                app.setSpeakType(4);
            // Goes straight to the media service, because changeMicMute() would send another 10 in
            // answer to this one.
            m_session.services().av.muteLocalMic(false);
        }
        view->updateSpeak();
    } else if (command.privateToUser) {
        view->showTipText(u"老师已打开你的麦克风"_s);
        // Here the change is this user's to announce, so changeMicMute() is used and sends the 10.
        m_session.changeMicMute(false);
    } else if (model.to.isEmpty()) {
        app.changeSpeakType(Mic, model.from, 1);
        view->updateTeacherTile();
        view->updateAnchorView();
        view->updateSpeak();
    } else {
        view->updateSpeak();
    }
}

void QVClassroomCommands::closeMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QVCommandModel &model = command.model;
    app.changeSpeakType(Mic, model.from, 2);
    if (!command.byTeacher) {
        const QVMember sender = app.getUserWithOpenID(model.from, app.speakUsers());
        // Only an open microphone (4) turns into 5; a user already muted or banned (6) keeps that
        // state.
        if (sender && sender->openID == command.user && app.speakType() == 4) {
            app.setSpeakType(5);
            m_session.services().av.muteLocalMic(true);
        }
    } else {
        view->updateTeacherTile();
        view->updateAnchorView();
    }
    view->updateSpeak();
}

// State 6 locks the microphone, since microphoneAction() and changeMicMute() both return in it.
// The ban is recorded at once, but the local microphone is muted by the form with an empty `to`; a
// private one is answered with a 12 for the target.
void QVClassroomCommands::banMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QString target = command.model.target;
    app.changeSpeakType(Ban, target, 1);
    const QVMember member = app.getUserWithOpenID(target, app.speakUsers());
    if (member) {
        member->banState = 1;
        if (member->openID == command.user)
            app.setSpeakType(6);
    }
    if (target == command.user && command.model.to.isEmpty())
        m_session.services().av.muteLocalMic(true);
    if (command.privateToUser) {
        view->showTipText(u"老师禁用了你的麦克风"_s);
        m_session.services().im.sendClassroomCMD(12, target);
    }
    view->updateSpeak();
}

void QVClassroomCommands::unbanMic(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QString target = command.model.target;
    // The private form shows the tip, answers with 13 and stops. The ban is lifted when the
    // command arrives in its other form.
    if (command.privateToUser) {
        view->showTipText(u"老师已允许你打开麦克风"_s);
        m_session.services().im.sendClassroomCMD(13, target);
        return;
    }
    app.changeSpeakType(Ban, target, 2);
    app.changeSpeakType(Mic, target, 2);
    if (target == command.user) {
        // Leaves state 6 first, because changeMicMute() would return there. The ban ends with the
        // microphone still muted, so the user opens it personally.
        app.setSpeakType(5);
        m_session.changeMicMute(true);
    }
    view->updateSpeak();
}

void QVClassroomCommands::speakMode(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    view->closeOpenDialog();
    const QJsonValue value = command.model.extras.value(u"mode"_s);
    // The mode may come as text or as a number; both "3" and 3 end up as "3" for the comparisons
    // below.
    const QString newMode = value.isString() ? value.toString() : value.toVariant().toString();
    const auto channel = app.channelInfo();
    if (channel)
        channel->setCurrentMode(newMode);
    // The history keeps the last mode other than 3, so it still tells what was in use before a
    // switch to 3.
    if (newMode != u"3"_s)
        m_session.setHistoryMode(newMode);
    const qint64 speakType = app.speakType();
    if (speakType == 4)
        return;
    // Mode 3 takes away the chance to raise a hand: states up to 1 become 2, while 3, 5 and 6
    // stay. Other modes set 1 if the live state is 2, otherwise 2.
    if (newMode.toLongLong() == 3) {
        if (speakType <= 1)
            app.setSpeakType(2);
    } else {
        app.setSpeakType(channel && channel->liveState == 2 ? 1 : 2);
    }
    view->updateSpeak();
    view->updateListCount();
}

void QVClassroomCommands::resetSpeak(const Command &command)
{
    QVApp &app = m_session.app();
    QVClassroomSessionView *view = m_session.view();
    const QVClassroomServices &services = m_session.services();
    if (!m_session.micMuted())
        m_session.microphoneAction();
    services.av.stopLocalVideoStream();
    services.av.setClientRole(1, m_session.micMuted());
    // Asked before the list is emptied, since the tip is for a user who was speaking.
    if (app.getUserWithOpenID(command.user, app.speakUsers()))
        view->showTipText(u"你已下麦"_s);
    // The fields are reset under the list's lock while the members are still in it; removeAll()
    // afterwards would leave nothing to go through.
    app.speakUsers().withLock([](QList<QVMember> &speakers) {
        for (const QVMember &member : speakers) {
            member->banState = 2;
            member->upMicState = 2;
        }
    });
    app.speakUsers().removeAll();
    view->updateSpeak();
    view->updateListCount();
    view->reloadSideList();
}
