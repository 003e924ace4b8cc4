/*
 * Runs the whiteboard link of a classroom on top of the socket link base class. Incoming commands
 * are sorted by number: other members' drawings are decoded and passed to the delegates, while a
 * member coming online is answered with the courseware on show. Outgoing courseware is stamped
 * with a command, sent only by the teacher of a live classroom, and remembered when it went to
 * everyone. That memory, guarded by one mutex, feeds both late arrivals and the resend on each
 * connect.
 */
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"

#include <atomic>

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVAppLinkEnvironment.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkMessages.h"
#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSString/NSString+WJBase64.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "IMMessage.pb.h"
#include "QVLog.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QVSocketLink::Texts kTexts{
    "PPT",           "开始连接PPT服务器！", "连接PPT服务器失败：", "PPT连接成功",  "PPT，心跳开启",
    "PPT，心跳挂起", "PPT 连接断开",        "PPT 连接断开：",      "PPT：重连~~~",
};

// These number the profile's fields, not the wire's: a profile pptType of 1 or 3 goes with a
// message cwtype of QVWire::PageCourseware or QVWire::WebCourseware, so the two sets must not be
// compared with each other.
constexpr qint64 kLive = 2;
constexpr qint64 kPageCourseware = 1;
constexpr qint64 kWebCourseware = 3;

QString textOf(const QJsonObject &object, QLatin1StringView key)
{
    return QVModelJson::text(object.value(key)).value_or(QString());
}

// A copy that shares nothing with the original, so that the views may go on changing theirs.
std::shared_ptr<PPTModel> detachedCopy(const PPTModel &model)
{
    auto copy = model.mutableCopy();
    // Copying the arrays alone would still share the text and line objects they point to, so each
    // element is replaced by its own copy. Null entries stay null.
    if (copy->messageBody && copy->messageBody->holdsCmdSet()) {
        const auto &set = copy->messageBody->cmdSet();
        for (auto &text : set->cmdDrawTextArray)
            text = text ? text->mutableCopy() : text;
        for (auto &line : set->cmdDrawLineArray)
            line = line ? line->mutableCopy() : line;
    }
    return copy;
}

} // namespace

namespace {
// Set only after the static link is constructed, so asking isShared() never creates the link.
// Relaxed order is enough for a plain yes or no; the flag does not publish the object's contents.
std::atomic<bool> sharedMade{false};
} // namespace

bool PPTManager::isShared()
{
    return sharedMade.load(std::memory_order_relaxed);
}

PPTManager &PPTManager::sharedPPT()
{
    static PPTManager link(QVAppLinkEnvironment(QStringLiteral("PPT"), kPort), IMManager::sharedIM());
    sharedMade.store(true, std::memory_order_relaxed);
    return link;
}

PPTManager::PPTManager(QVLinkEnvironment environment, IMManager &messaging, QObject *parent)
    : QVSocketLink("PPTSocket", kTexts, std::move(environment), parent), m_messaging(messaging)
{}

PPTManager::~PPTManager()
{
    // Has to happen here and not be left to the base destructor: by then this class's members and
    // overrides are gone, and a message arriving on the link thread would still need them.
    stopLink();
}

WJ::OrderedMap PPTManager::loginMessage(const QVLinkProfile &profile) const
{
    WJ::OrderedMap login{{u"createTime"_s, QDateTime::currentMSecsSinceEpoch()},
                         {u"id"_s, profile.openID},
                         {u"loginname"_s, profile.realName}};
    // The password source is an optional callable that may itself return nothing. In both cases
    // the login is still returned, without a password key, and the error is logged.
    const std::optional<qint64> password = environment().password ? environment().password() : std::nullopt;
    if (password)
        login.insert(u"password"_s, *password);
    else
        QVLogError("PPT：未配置白板登录密码");
    return login;
}

void PPTManager::linkDidConnect()
{
    // With nothing on show this sends nothing; otherwise everyone gets the kept message again
    // after a reconnect.
    sendPPTMessage();
}

void PPTManager::handleMessage(int command, const QJsonObject &message)
{
    // Heartbeats leave early, which keeps their JSON out of the log and marks the link as
    // answered.
    if (command == QVWire::Heartbeat) {
        QVLogInfo("PPT：💓");
        heartbeatAnswered();
        return;
    }
    QVLogInfo("PPT：{}", QVLog::maskSecrets(message));
    switch (command) {
    case QVWire::LoginAnswer:
        joinWhenLoginAccepted(message);
        break;
    // Known commands that need no action here; listing them keeps them from being logged as
    // unknown.
    case QVWire::JoinAnswer:
    case QVWire::MemberOffline:
    case QVWire::ClassroomCommand:
        break;
    case QVWire::MemberOnline:
        memberCameOnline(message);
        break;
    case QVWire::Chat:
        receiveWhiteboard(message);
        break;
    case QVWire::ChatDelivery:
        // A code that cannot be read as an integer counts as 0 in this comparison.
        if (QVModelJson::integer(message.value("code"_L1)).value_or(0) == QVWire::Delivered)
            QVLogInfo("PPT ✉️ 发送成功");
        else
            QVLogWarn("PPT ✉️ 发送失败");
        break;
    default:
        QVLogInfo("PPT：未知。cmd：{}", command);
        break;
    }
}

void PPTManager::memberCameOnline(const QJsonObject &message)
{
    const QJsonObject data = QVModelJson::object(message, "data"_L1).value_or(QJsonObject());
    const QString member = textOf(QVModelJson::object(data, "user"_L1).value_or(QJsonObject()), "id"_L1);
    // An empty recipient further down means "everyone", so without this check one unnamed arrival
    // would cause a broadcast.
    if (member.isEmpty())
        return;
    const qint64 pptType = profile().pptType;
    if (pptType == kPageCourseware) {
        // The classroom command goes out over the messaging link first, then the drawings over
        // this one. If no page courseware is kept, the null model makes sendPPTMessageWithModel
        // fall back to a kept web courseware, without a command.
        const auto shown = isShowPPTModel();
        if (shown)
            m_messaging.sendClassroomCMDTo(QVWire::LoadCourseware, member,
                                           {{"cwtype"_L1, QVWire::PageCourseware}});
        // The send writes ppt_cmd and chatroomId into the model it is given, so it gets a copy and
        // the kept one stays as it was.
        sendPPTMessageWithModel(shown ? detachedCopy(*shown) : nullptr, member);
    } else if (pptType == kWebCourseware) {
        const auto media = isShowMediaModel();
        if (media)
            m_messaging.sendClassroomCMDTo(QVWire::LoadCourseware, member,
                                           {{"cwtype"_L1, QVWire::WebCourseware},
                                            {"url"_L1, media->url},
                                            {"resurl"_L1, media->resurl},
                                            {"coursewareID"_L1, media->coursewareID}});
        sendPPTMessageWithModel(media ? detachedCopy(*media) : nullptr, member);
    }
}

void PPTManager::receiveWhiteboard(const QJsonObject &message)
{
    QJsonObject data = QVModelJson::object(message, "data"_L1).value_or(QJsonObject());
    const QJsonValue content = data.value("content"_L1);
    if (!content.isString() || WJ::wj_isEmpty(content.toString()))
        return;
    const QString from = textOf(data, "from"_L1);
    const std::optional<QByteArray> bytes = WJ::wj_base64DecodedData(content.toString());
    IMMessage::mMessage wire;
    const bool parsed = bytes && wire.ParseFromArray(bytes->constData(), int(bytes->size()));
    // Content that fails Base64 or protobuf decoding is not dropped: listeners then receive the
    // model built from a null message.
    const auto model = PPTModel::fromProtobuf(parsed ? &wire : nullptr);
    // The decoded content replaces the Base64 text for the log only, and the JSON is built only
    // when debug output is on.
    if (QVLog::passes(QVLogFlagDebug)) {
        data.insert("content"_L1, model->toJson());
        QJsonObject logged = message;
        logged.insert("data"_L1, data);
        QVLogDebug("PPT：{}", QVLog::maskSecrets(logged));
    }
    const QString openID = profile().openID;
    // The empty test matters when the profile has no openID either: two empty strings would be
    // equal, and a message without a sender would pass for the user's own.
    if (from.isEmpty() || from != openID)
        multiDelegate()->invoke(&PPTManagerDelegate::universalPPTModel, model);
}

void PPTManager::sendPPTMessageWithModel(const std::shared_ptr<PPTModel> &model, const QString &to)
{
    std::shared_ptr<PPTModel> message = model;
    // Page courseware wins when both kinds are kept.
    if (!message) {
        const auto shown = isShowPPTModel();
        const auto kept = shown ? shown : isShowMediaModel();
        if (!kept)
            return;
        message = detachedCopy(*kept);
    }
    // Runs before the permission check, so the caller's model gets its command even when nothing
    // is sent. Page courseware is tested first and is a draw message even without drawings; web
    // courseware without drawings becomes a close message.
    if (message->cwtype == QVWire::PageCourseware)
        message->ppt_cmd = PPTModel::kDrawMessage;
    else if (!message->messageBody || message->messageBody->cmdSet()->isEmpty())
        message->ppt_cmd = PPTModel::kSingleClose;
    else
        message->ppt_cmd = PPTModel::kSingleMessage;

    const QVLinkProfile me = profile();
    // Leaving here also skips the bookkeeping below, so a student's client never records a message
    // as on show through this method.
    if (me.liveState != kLive || QVModelJson::integer(me.userRole).value_or(0) != 1)
        return;
    message->chatroomId = me.channelID;
    WJ::OrderedMap whiteboard = QVLinkMessages::chat(me, QVWire::WhiteboardMsg);
    whiteboard.insert(u"content"_s, WJ::wj_base64EncodedString(message->data()).value_or(QString()));
    if (!WJ::wj_isEmpty(to))
        whiteboard.insert(u"to"_s, to);
    sendData(whiteboard, QVWire::Chat);

    // What the teacher shows everyone is what a member coming online must see.
    if (model && WJ::wj_isEmpty(to)) {
        if (model->cwtype == QVWire::PageCourseware)
            setIsShowPPTModel(detachedCopy(*model));
        else
            setIsShowMediaModel(detachedCopy(*model));
    }
}

void PPTManager::sendMessage(const QString &message, qint64 msgType, bool uploaded)
{
    if (msgType == QVWire::ImageMsg && !uploaded)
        return;
    // Unlike courseware, chat is sent without a check of role or live state.
    sendData(QVLinkMessages::chatWithContentText(profile(), message, msgType), QVWire::Chat);
}

void PPTManager::clearModel()
{
    std::lock_guard lock(m_showLock);
    m_isShowPPTModel.reset();
    m_isShowMediaModel.reset();
}

std::shared_ptr<PPTModel> PPTManager::isShowPPTModel() const
{
    std::lock_guard lock(m_showLock);
    // Hands out the kept object itself, not a copy. The lock covers the pointer only, so a caller
    // that wants to change the model should take a detachedCopy first.
    return m_isShowPPTModel;
}

void PPTManager::setIsShowPPTModel(std::shared_ptr<PPTModel> model)
{
    std::lock_guard lock(m_showLock);
    m_isShowPPTModel = std::move(model);
}

std::shared_ptr<PPTModel> PPTManager::isShowMediaModel() const
{
    std::lock_guard lock(m_showLock);
    return m_isShowMediaModel;
}

void PPTManager::setIsShowMediaModel(std::shared_ptr<PPTModel> model)
{
    std::lock_guard lock(m_showLock);
    m_isShowMediaModel = std::move(model);
}
