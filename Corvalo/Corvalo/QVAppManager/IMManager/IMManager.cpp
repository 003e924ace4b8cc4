/*
 * Turns the messages of the classroom's messaging link into listener calls. QVSocketLink runs the
 * connection and calls the overrides here to build the login, handle a message, follow a heartbeat
 * tick and announce a drop. handleMessage() chooses by command number; chat, receipts and quizzes
 * pass through receive methods that map the JSON to a model first. Delay probes run on the main
 * thread and share the counter m_connectionsDropped with the link thread, so that an answer
 * belonging to an ended connection can be told apart.
 */
#include "Corvalo/QVAppManager/IMManager/IMManager.h"

#include <atomic>

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVAppLinkEnvironment.h"
#include "Corvalo/Tools/NenPingManager/NENPingManager.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QDateTime>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Matched by position, so a text added or moved in the middle shifts those after it.
const QVSocketLink::Texts kTexts{
    "IM",           "开始连接IM服务器！", "连接IM服务器失败：", "IM连接成功",  "IM，心跳开启",
    "IM，心跳挂起", "IM  连接断开",       "IM  连接断开：",     "IM：重连~~~",
};

// A missing or unreadable code becomes 0, which is none of the QVWire::Code values, so it counts
// as a failure. A number sent as text is read too: "10011" gives 10011.
qint64 codeOf(const QJsonObject &message)
{
    return QVModelJson::integer(message.value("code"_L1)).value_or(0);
}

// Ids may arrive as numbers; they become text here, so that 1234567890123 equals the open id with
// the same digits.
QString textOf(const QJsonObject &object, QLatin1StringView key)
{
    return QVModelJson::text(object.value(key)).value_or(QString());
}

} // namespace

namespace {
std::atomic<bool> sharedMade{false};
} // namespace

bool IMManager::isShared()
{
    // Relaxed order is enough for a bare yes or no: a caller that goes on to use the object gets
    // it from sharedIM(), whose static initialisation does the synchronising.
    return sharedMade.load(std::memory_order_relaxed);
}

IMManager &IMManager::sharedIM()
{
    static IMManager link(QVAppLinkEnvironment(QStringLiteral("IM"), kPort));
    // The link's one delay probe; where no ICMP socket opens it times a connect to the link's port.
    static NENPingManager pingManager(kPort);
    // exchange() returns the former value, false on the first call alone. The probe is thus
    // attached once, and a later call does not undo another setPingManager().
    if (!sharedMade.exchange(true, std::memory_order_relaxed))
        link.setPingManager(&pingManager);
    return link;
}

IMManager::IMManager(QVLinkEnvironment environment, QObject *parent)
    : QVSocketLink("IMSocket", kTexts, std::move(environment), parent)
{}

IMManager::~IMManager()
{
    // Must happen here, not in the base destructor: by then the members, the listeners and the
    // overrides that the link thread uses are gone.
    stopLink();
}

// Built anew on each call, so createTime is the moment of this login, in milliseconds and as a
// number. The token stays at the top; the fields about the user and device go under extras.
WJ::OrderedMap IMManager::loginMessage(const QVLinkProfile &profile) const
{
    const WJ::OrderedMap extras{{u"openID"_s, profile.openID},       {u"deviceType"_s, profile.deviceType},
                                {u"sessionID"_s, profile.sessionID}, {u"clientID"_s, profile.clientID},
                                {u"userRole"_s, profile.userRole},   {u"noStore"_s, profile.noStore}};
    return {{u"cmd"_s, QVWire::Login},
            {u"token"_s, profile.userToken},
            {u"createTime"_s, QDateTime::currentMSecsSinceEpoch()},
            {u"extras"_s, QVariant::fromValue(extras)}};
}

void IMManager::handleMessage(int command, const QJsonObject &message)
{
    if (command == QVWire::Heartbeat) {
        QVLogInfo("IM： 💓");
        // Sent for every heartbeat answer, not just the first after an interruption, so listeners
        // must accept repeats.
        multiDelegate()->invoke(&IMManagerDelegate::abnormalRestore);
        heartbeatAnswered();
        return;
    }
    QVLogDebug("IM： {}", QVLog::maskSecrets(message));
    switch (command) {
    case QVWire::LoginAnswer:
        joinWhenLoginAccepted(message);
        break;
    case QVWire::JoinAnswer:
        if (codeOf(message) == QVWire::Joined) {
            // Set before the listeners are called, so that one asking isJoined() in joinChannel()
            // already gets true.
            setJoined();
            multiDelegate()->invoke(&IMManagerDelegate::joinChannel, message);
            // This runs on the link thread while the probe belongs to the main thread, so the call
            // is queued to the link object's own thread.
            QMetaObject::invokeMethod(
                this, [this] { delayDetection(); }, Qt::QueuedConnection);
        }
        break;
    case QVWire::MemberOnline:
        multiDelegate()->invoke(&IMManagerDelegate::onlineOrOffline,
                                QVModelJson::object(message, "data"_L1).value_or(QJsonObject()), true);
        break;
    case QVWire::MemberOffline: {
        const QJsonObject data = QVModelJson::object(message, "data"_L1).value_or(QJsonObject());
        const QJsonObject user = QVModelJson::object(data, "user"_L1).value_or(QJsonObject());
        // Stays empty if data, user or id is missing or of the wrong kind; the notice then goes to
        // the listeners. The test for empty keeps such a notice from matching an empty openID and
        // causing a login.
        const QString member = textOf(user, "id"_L1);
        // Told that the user itself went offline: log in again on this connection.
        if (!member.isEmpty() && member == profile().openID)
            login();
        else
            multiDelegate()->invoke(&IMManagerDelegate::onlineOrOffline, data, false);
        break;
    }
    case QVWire::Chat:
        receiveChat(message);
        break;
    case QVWire::ChatDelivery:
        if (codeOf(message) == QVWire::Delivered)
            QVLogInfo("✉️");
        else
            QVLogWarn("✉️发送失败");
        break;
    case QVWire::ClassroomCommand:
        // A command whose data is no object is dropped without a listener call.
        if (const auto data = QVModelJson::object(message, "data"_L1))
            multiDelegate()->invoke(&IMManagerDelegate::universalCommandModel,
                                    QVCommandModel::fromJson(*data));
        break;
    case QVWire::CommandReceipt:
        receiveReceipt(message);
        break;
    case QVWire::TestPaper:
        receiveTestPaper(message);
        break;
    case QVWire::QuickAnswer: {
        const QJsonObject data = QVModelJson::object(message, "data"_L1).value_or(QJsonObject());
        // Unlike receiveTestPaper(), this path copies neither the sender nor a chosen option into
        // the model.
        if (const auto extras = QVModelJson::object(data, "extras"_L1))
            multiDelegate()->invoke(&IMManagerDelegate::quickAnswerWithModel,
                                    TestPaperModel::fromJson(*extras),
                                    QVModelJson::integer(data.value("notifyType"_L1)).value_or(0));
        break;
    }
    default:
        QVLogInfo("IM：其他。cmd：{}", command);
        break;
    }
}

QJsonObject IMManager::chatRecord(const QJsonObject &data)
{
    QJsonObject chat = data;
    const QJsonValue content = chat.value("content"_L1);
    // On the wire the content is JSON text of its own.
    if (content.isString() && !WJ::wj_isEmpty(content.toString())) {
        // Text that holds no JSON, such as "{broken", loses its key, so the rest of the message
        // can still be mapped. Blank text counts as empty and stays as it is.
        if (const std::optional<QJsonValue> decoded = WJ::wj_jsonValueDecoded(content.toString()))
            chat.insert("content"_L1, *decoded);
        else
            chat.remove("content"_L1);
    }
    return chat;
}

void IMManager::receiveChat(const QJsonObject &message)
{
    const auto data = QVModelJson::object(message, "data"_L1);
    if (!data)
        return;
    if (const auto model = QVMessageModel::fromJson(chatRecord(*data)))
        multiDelegate()->invoke(&IMManagerDelegate::universalMessageModel, model);
}

void IMManager::receiveReceipt(const QJsonObject &message)
{
    const qint64 code = codeOf(message);
    if (code == QVWire::Delivered)
        QVLogInfo("课堂指令，发送成功");
    else
        QVLogWarn("课堂指令，发送失败");
    const auto data = QVModelJson::object(message, "data"_L1);
    if (!data)
        return;
    const auto model = QVCommandModel::fromJson(*data);
    // code and msg stand beside data in the message, not inside it, so they are set after the
    // mapping and replace whatever data held under those names.
    model->code = code;
    model->msg = textOf(message, "msg"_L1);
    multiDelegate()->invoke(&IMManagerDelegate::universalCommandReceiptModel, model);
}

// Sorts quiz messages by sender and recipient. With the user as "123", a message from "123" is a
// quick answer at any step; one from another sender to "123" is so at step 2 alone, and at step 1
// goes to testPaperWithModel().
void IMManager::receiveTestPaper(const QJsonObject &message)
{
    const QJsonObject data = QVModelJson::object(message, "data"_L1).value_or(QJsonObject());
    const auto extras = QVModelJson::object(data, "extras"_L1);
    if (!extras)
        return;
    const auto model = TestPaperModel::fromJson(*extras);
    const QString from = textOf(data, "from"_L1);
    const QString to = textOf(data, "to"_L1);
    const qint64 notifyType = QVModelJson::integer(data.value("notifyType"_L1)).value_or(0);
    const QString openID = profile().openID;
    // The sender goes with the model: the classroom takes a quiz only from its teacher.
    model->from = from;
    // The user's own quiz message, or an answer addressed to the user, is a quick answer.
    if (!openID.isEmpty() && (from == openID || (to == openID && notifyType == QVWire::QuizAnswer))) {
        // Just the first entry counts: [{"optionID": "opt-2"}] gives "opt-2".
        const QJsonArray optionIDs = extras->value("optionIDs"_L1).toArray();
        model->selectedOptionID =
            optionIDs.isEmpty() ? QString() : textOf(optionIDs.first().toObject(), "optionID"_L1);
        multiDelegate()->invoke(&IMManagerDelegate::quickAnswerWithModel, model, notifyType);
        return;
    }
    multiDelegate()->invoke(&IMManagerDelegate::testPaperWithModel, model, notifyType);
}

void IMManager::heartbeatTicked()
{
    delayDetection();
    // The CPU source is optional; without one the load counts as 0 and nothing is logged. It is a
    // fraction: 0.5 is logged as 50.00%.
    const double cpu = environment().cpuUsage ? environment().cpuUsage() : 0.0;
    if (cpu > 0.45)
        QVLogInfo("CPU使用率：{:.2f}%", cpu * 100);
}

void IMManager::delayDetection()
{
    if (!m_pingManager)
        return;
    const auto endpoint = environment().endpoint ? environment().endpoint() : std::nullopt;
    if (!endpoint)
        return;
    // The answer may come after the link is destroyed; the pointer is null then.
    QPointer<IMManager> self(this);
    // Remembered for the comparison in the callback: a probe begun at count 2 is ignored once a
    // drop has made it 3.
    const quint64 connection = m_connectionsDropped.load();
    m_pingManager->getFatestAddress(
        {endpoint->host}, [self, connection](const std::optional<QString> &host, double delay) {
            // A probe that measured nothing, or that answers after a drop, reports nothing: the -1 of
            // the drop stands until the next connection measures again.
            if (!self || connection != self->m_connectionsDropped.load())
                return;
            if (!host) {
                QVLogInfo("网络延迟无法测量");
                return;
            }
            self->multiDelegate()->invoke(&IMManagerDelegate::callbackDelay, delay);
            if (delay > 200)
                QVLogInfo("网络延迟：{:.0f}ms", delay);
        });
}

void IMManager::linkWillReportDrop()
{
    // Counted before -1 is sent: the other way round, a probe answer on the main thread could
    // still pass its check and replace the -1.
    ++m_connectionsDropped;
    multiDelegate()->invoke(&IMManagerDelegate::callbackDelay, -1.0);
}

void IMManager::linkWasInterrupted()
{
    multiDelegate()->invoke(&IMManagerDelegate::abnormalDisconnect);
}
