/*
 * Turns a received command number into changes of the classroom. handle works out who sent the
 * command in relation to the teacher and the user, finds the number's table row, drops the command
 * if the sender check fails, and otherwise calls the row's handler through a member pointer. The
 * handlers write to QVApp, the session's services, its view or its stage. Several finish later, on
 * a server answer or in another turn of the event loop, so they hold the session through a
 * QPointer. handleReceipt is a separate path that serves receipts of number 30 only.
 */
#include "QVClassroomCommands.h"

#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Panels/QVClassroomStage.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"
#include "QVLogQtFormatters.h"

#include <QJsonArray>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

using C = QVClassroomCommand;
using S = QVClassroomCommands::Sender;
using Q = QVClassroomCommands;

void logPhrase(const char *phrase)
{
    QVLogInfo("** ==> **!!!** ==> {}", phrase);
}

bool isPlainCoursewareAddress(const QString &address)
{
    if (address.isEmpty())
        return true;
    const QUrl url(address);
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"qvcourseware"_s);
}

} // namespace

// clang-format off
const Q::Entry Q::s_table[30] = {
    {C::LiveStart,        "直播开始",               S::Teacher,        &Q::liveStart},
    {C::LiveEnd,          "直播结束",               S::Teacher,        &Q::liveEnd},
    {C::AllowHandup,      "允许举手",               S::Unchecked,      &Q::logOnly},
    {C::ForbidHandup,     "禁止举手",               S::Unchecked,      &Q::logOnly},
    {C::Handup,           "申请举手",               S::TeacherOrSelf,  &Q::handup},
    {C::CancelHandup,     "取消举手",               S::TeacherOrSelf,  &Q::cancelHandup},
    {C::ClearHandup,      "清空举手用户",           S::Teacher,        &Q::clearHandup},
    {C::UpMic,            "上麦",                   S::Teacher,        &Q::upMic},
    {C::DownMic,          "下麦",                   S::TeacherOrSelf,  &Q::downMic},
    {C::OpenMic,          "开麦",                   S::TeacherOrSelf,  &Q::openMic},
    {C::CloseMic,         "关麦",                   S::TeacherOrSelf,  &Q::closeMic},
    {C::BanMic,           "禁麦克风",               S::TeacherOrRelay, &Q::banMic},
    {C::UnbanMic,         "取消禁麦克风",           S::TeacherOrRelay, &Q::unbanMic},
    {C::BigVideo,         "设置视频大窗口",         S::Teacher,        &Q::bigVideo},
    {C::SmallVideo,       "设置视频小窗口",         S::Teacher,        &Q::smallVideo},
    {C::ForcedOffline,    "被迫下线",               S::OwnAccount,     &Q::forcedOffline},
    {C::AccompanimentOn,  "开启伴奏",               S::Unchecked,      &Q::logOnly},
    {C::AccompanimentOff, "关闭伴奏",               S::Unchecked,      &Q::logOnly},
    {C::CheckIn,          "频道报道",               S::Unchecked,      &Q::checkIn},
    {C::LoadCourseware,   "加载课件",               S::Teacher,        &Q::loadCourseware},
    {C::CancelCourseware, "取消课件",               S::Teacher,        &Q::cancelCourseware},
    {C::Extension,        "扩展通知",               S::Unchecked,      &Q::logOnly},
    {C::SpeakMode,        "切换发言模式",           S::Teacher,        &Q::speakMode},
    {C::OpenCamera,       "开启摄像头",             S::TeacherOrSelf,  &Q::openCamera},
    {C::CloseCamera,      "关闭摄像头",             S::TeacherOrSelf,  &Q::closeCamera},
    {C::BanCamera,        "禁止开启摄像头(私聊)",   S::TeacherOrRelay, &Q::banCamera},
    {C::UnbanCamera,      "取消禁止开启摄像头(私聊)", S::TeacherOrRelay, &Q::unbanCamera},
    {C::InviteCamera,     "需要你开启摄像头(私聊)", S::Teacher,        &Q::inviteCamera},
    {C::ResetSpeak,       "重置发言状态",           S::Teacher,        &Q::resetSpeak},
    {C::Flower,           nullptr,                  S::Anyone,         &Q::flower},
};
// clang-format on

std::span<const QVClassroomCommands::Entry> QVClassroomCommands::table()
{
    return s_table;
}

const QVClassroomCommands::Entry *QVClassroomCommands::entryFor(qint64 notifyType)
{
    // Number n sits at index n - 1, so the table must stay in number order without gaps. 30 reads
    // s_table[29]; 0 and 31 give nullptr.
    if (notifyType < 1 || notifyType > qint64(std::size(s_table)))
        return nullptr;
    return &s_table[notifyType - 1];
}

bool QVClassroomCommands::senderAllowed(Sender sender, const Command &command)
{
    const QVCommandModel &m = command.model;
    // Two empty ids would compare equal, so a command that names neither sender nor target must
    // not count as being about its sender.
    const bool aboutSender = !m.from.isEmpty() && m.target == m.from;
    switch (sender) {
    case Sender::Unchecked:
    case Sender::Anyone:
    case Sender::OwnAccount:
        return true;
    case Sender::Teacher:
        return command.byTeacher;
    case Sender::TeacherOrSelf:
        return command.byTeacher || aboutSender;
    case Sender::TeacherOrRelay:
        // A member's word about itself counts here only when it goes to everyone. With from = A
        // and target = A, an empty `to` passes, but a private copy to B needs the teacher as
        // sender.
        return command.byTeacher || (aboutSender && m.to.isEmpty());
    }
    return false;
}

QVClassroomCommands::QVClassroomCommands(QVClassroomSession &session) : m_session(session) {}

void QVClassroomCommands::handle(const QVCommandModel &model)
{
    // Logged before the checks, so unknown numbers and refused commands leave a trace too.
    QVLogInfo("接收指令:{}, 发出人:{}, 被操作:{}, 私聊:{}", model.notifyTypeString(), model.from,
              model.target, model.to);
    QVApp &app = m_session.app();
    const auto channel = app.channelInfo();
    // Command refers to the caller's model and does not copy it. It is valid only while handle
    // runs, so a handler that defers work must capture the values it needs, never the command.
    Command command{model};
    command.user = app.openID();
    command.teacher = channel ? channel->anchorID : QString();
    // Without channel info the teacher's id is empty. The emptiness test keeps a command with an
    // empty sender from passing as the teacher's, and teacher-only numbers are refused until the
    // channel is known.
    command.byTeacher = !command.teacher.isEmpty() && model.from == command.teacher;
    command.byUser = !command.user.isEmpty() && model.from == command.user && model.from != command.teacher;
    command.privateToUser = !model.to.isEmpty() && model.to == command.user;

    const Entry *entry = entryFor(model.notifyType);
    if (!entry)
        return;
    if (!senderAllowed(entry->sender, command)) {
        QVLogWarn("指令被丢弃：{} 来自 {}，发送者无权发出", model.notifyTypeString(), model.from);
        return;
    }
    // Number 20 logs only once it has passed its own first check.
    if (entry->phrase && entry->number != C::LoadCourseware)
        logPhrase(entry->phrase);
    (this->*entry->handler)(command);
}

void QVClassroomCommands::handleReceipt(const QVCommandModel &model)
{
    if (model.notifyType != qint64(C::Flower))
        return;
    QVClassroomSessionView *view = m_session.view();
    // Code 10000 is success and shows no tip. For the others, msg decides between the tip about
    // the balance and the general one.
    if (model.code != 10000)
        view->showTipText(model.msg == u"error.qingjinbi.not.enough"_s
                              ? u"晴金币余额不足"_s
                              : u"啊哦，礼物发送失败，请稍后再试！"_s);
    // Reached on failure as well as success, so a refused gift does not leave the button disabled.
    view->setGiftButtonEnabled(true);
}

qint64 QVClassroomCommands::mode() const
{
    const auto channel = m_session.app().channelInfo();
    // 0 means there is no mode: either no channel info, or mode text that is not a number.
    return channel ? channel->currentMode().toLongLong() : 0;
}

void QVClassroomCommands::setShown(const QVVideoSlot &slot, bool shown)
{
    if (slot->backgroudView)
        slot->backgroudView->setVisible(shown);
    // A slot's thunder canvas takes precedence and the cloud canvas is looked at only without one.
    // A slot with neither just has its background shown or hidden.
    QWidget *canvasView = nullptr;
    if (auto thunder = slot->thunderCanvas())
        canvasView = thunder->view;
    else if (auto cloud = slot->cloudCanvas())
        canvasView = cloud->view;
    if (canvasView)
        canvasView->setVisible(shown);
}

// ---- The lesson ----

void QVClassroomCommands::liveStart(const Command &)
{
    // The answer can arrive after the session is destroyed, or after the user has left while the
    // object still exists. The callback therefore tests both before it touches anything.
    QPointer<QVClassroomSession> session(&m_session);
    m_session.services().requests.getChannelInfo(
        [session](const QJsonValue &answer) {
            const QJsonObject result = answer.toObject();
            if (!session || session->isLeft() || !answer.isObject() || !result.value(u"state"_s).toBool())
                return;
            QVApp &app = session->app();
            auto channel = QVChannelModel::fromJson(result.value(u"objData"_s).toObject());
            // The new channel is stored before the speak type and the view change, so whatever
            // reads QVApp from here on finds the lesson that has just started.
            app.setChannelInfo(channel);
            const bool closed = channel->currentMode().toLongLong() == 3;
            // Below 3 the speak type simply follows the mode. From 3 up the user has a hand raised
            // or a place on the mic, which survives the restart unless the new mode is closed: 4
            // stays 4 in mode "1" and becomes 2 in mode "3".
            const qint64 speakType = app.speakType();
            if (speakType < 3)
                app.setSpeakType(closed ? 2 : 1);
            else if (closed)
                app.setSpeakType(2);
            session->videoModel1()->setUid(channel->anchorID);
            if (app.userRole().toLongLong() == 1) {
                session->view()->showCoursewareListPreview();
            } else {
                if (session->stage())
                    session->stage()->setPptModel(nullptr);
                session->services().ppt.clearModel();
            }
            session->view()->updateUI();
            // The scroll waits for a later turn of the event loop, so it runs after updateUI has
            // returned. The session is the timer's context object, so destroying it cancels the
            // call, and the lambda needs no null test.
            QTimer::singleShot(1, session, [session] { session->view()->scrollSideListToBottom(); });
        },
        [](const QVNetworkError &) {});
}

void QVClassroomCommands::liveEnd(const Command &)
{
    m_session.showLessonEnded(true);
}

void QVClassroomCommands::forcedOffline(const Command &command)
{
    QVApp &app = m_session.app();
    // The client id names the one client that must go. Another client of the same account that
    // receives this command carries on.
    if (!command.byUser || command.model.clientID != app.clientID())
        return;
    const QVClassroomServices &services = m_session.services();
    // Messaging, courseware and the media channel are shut down before the warning is presented,
    // so they do not wait for the user's answer and confirm only has to terminate.
    services.im.forcedDisconnect();
    services.ppt.forcedDisconnect();
    services.av.leaveChannelAndDestroy();
    QVClassroomWarning warning;
    warning.title = u"您的账号已在其他位置登录"_s;
    warning.message = u"您只能下线啦..."_s;
    warning.warningType = 0;
    QVClassroomSystem *system = &services.system;
    // The warning is confirmed after this method has returned, so the closure carries the system
    // service's address and nothing from the session. That service has to outlive the warning.
    warning.confirm = [system](bool) { system->terminate(2); };
    m_session.view()->presentWarning(warning, false);
}

void QVClassroomCommands::checkIn(const Command &)
{
    QPointer<QVClassroomSession> session(&m_session);
    m_session.services().requests.getUserState(
        m_session.app().channelID(),
        [session](const QJsonValue &answer) {
            const QJsonObject result = answer.toObject();
            if (!result.value(u"state"_s).toBool()) {
                QVLogError("获取报道失败。");
                return;
            }
            const QJsonValue state = result.value(u"objData"_s);
            // The state may come as text or as a number: "1" and 1 both give 1. Missing or
            // unreadable data gives 0 and ends in the unknown branch below.
            const qint64 value = state.isString() ? state.toString().toLongLong() : state.toInteger();
            if (value != 1 && value != 2) {
                QVLogInfo("获取报道未知异常。");
                return;
            }
            QVLogInfo("{}", value == 1 ? "已报到。" : "未报到。");
            // Logging needs no session, so only the title change is tied to one that still exists
            // and has not been left.
            if (session && !session->isLeft())
                session->view()->setCheckInTitle(value == 1 ? u" 已报到"_s : u" 未报到"_s);
        },
        [](const QVNetworkError &) { QVLogError("获取报道失败。"); });
}

void QVClassroomCommands::loadCourseware(const Command &command)
{
    const QVCommandModel &model = command.model;
    // A command sent by the user is ignored on the user's side, before the phrase is logged.
    if (model.from == command.user)
        return;
    logPhrase("加载课件");
    auto courseware = PPTModel::fromJson(model.extras);
    if (!courseware)
        return;
    // The addresses reach the web view and the id names a folder: only https (or the local
    // courseware scheme) and one plain path component are taken.
    if (!isPlainCoursewareAddress(courseware->url) || !isPlainCoursewareAddress(courseware->resurl) ||
        (!courseware->coursewareID.isEmpty() && !QVApp::isPlainPathComponent(courseware->coursewareID))) {
        QVLogWarn("课件指令被丢弃：来自 {} 的地址或课件编号不可用", model.from);
        return;
    }
    QPointer<QVClassroomSession> session(&m_session);
    // The closure copies the shared courseware pointer, because the command is gone when the timer
    // fires. As the timer's context, the session cancels the call when it is destroyed, so it is
    // not null inside.
    QTimer::singleShot(0, &m_session, [session, courseware] {
        QVClassroomStage *stage = session->stage();
        if (courseware->cwtype != 0) {
            QVApp &app = session->app();
            // QVApp receives the id and both addresses before the stage changes type, so a stage
            // that reads them finds the new courseware. They are stored even when there is no
            // stage.
            app.setCoursewareID(courseware->coursewareID);
            app.setCoursewareResurl(courseware->resurl);
            app.setCoursewareURL(courseware->url);
            if (stage) {
                // Passing through 0 makes the step to 3 a change of type even if the stage was
                // already at 3, as when one courseware follows another.
                stage->changeType(0);
                stage->changeType(3);
            }
        } else if (stage) {
            // With cwtype 0, QVApp keeps the courseware id and addresses it had.
            stage->changeType(1);
        }
    });
}

void QVClassroomCommands::cancelCourseware(const Command &)
{
    QPointer<QVClassroomSession> session(&m_session);
    // Deferred in the same way as loading, so a load and a cancel that arrive in one turn of the
    // event loop still run in the order they came.
    QTimer::singleShot(0, &m_session, [session] {
        if (QVClassroomStage *stage = session->stage()) {
            stage->setCoursewareModel(nullptr);
            stage->withdrawCourseware();
        }
    });
}

void QVClassroomCommands::flower(const Command &command)
{
    QVApp &app = m_session.app();
    const QVMember giver = app.getUserWithOpenID(command.model.from, app.liveUsers());
    // A giver who is not among the live users has no name to show, so the row is skipped. The
    // animation below does not depend on the giver.
    if (giver) {
        auto row = std::make_shared<QVMessageModel>();
        row->msgType = 8;
        row->from = command.model.from;
        row->content = std::make_shared<QVMessageContentModel>();
        row->content->body = giver->realName();
        // The size is measured here from the same name that fills the body. If one of the two
        // changes, the other must follow, or the row gets the wrong size.
        row->bodySize = QVChatLayout::flowerBodySize(giver->realName());
        m_session.view()->updateMessageModel(row);
    }
    if (app.listType() == 0)
        m_session.view()->playFlowerAnimation();
}
