/*
 * Answers the messaging commands of each session: login, join, chat, command, quiz and leave.
 * handleFrame picks the handler by command number. Login ties an open id to the session, join
 * needs that user, and the relays need the group that join sets, so a client has to go through
 * them in this order. Expected tokens and the coin shortage are set from outside under
 * m_tokensMutex and read under it while frames are handled.
 */
#include "MessagingServer.h"

namespace school {

namespace {
// Ids may arrive as a string or a number. Format 'f' with no decimals keeps the digits: 1234567
// becomes "1234567", where the default format would give "1.23457e+06". Other types and a missing
// key give an empty string.
QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString()   ? value.toString()
           : value.isDouble() ? QString::number(value.toDouble(), 'f', 0)
                              : QString();
}
} // namespace

void MessagingServer::expectToken(const QString &openID, const QString &token)
{
    std::lock_guard lock(m_tokensMutex);
    m_tokens.insert(openID, token);
}

void MessagingServer::setCoinsShort(const QString &openID, bool shortOfCoins)
{
    std::lock_guard lock(m_tokensMutex);
    if (shortOfCoins)
        m_coinsShort.insert(openID);
    else
        m_coinsShort.remove(openID);
}

// Takes m_tokensMutex itself, and std::mutex is not recursive, so it must not be called with that
// lock held.
bool MessagingServer::coinsShort(const QString &openID) const
{
    std::lock_guard lock(m_tokensMutex);
    return m_coinsShort.contains(openID);
}

void MessagingServer::handleFrame(const SessionPtr &session, const Received &frame)
{
    switch (frame.command) {
    case 5:
        login(session, frame.json);
        break;
    case 7:
        join(session, frame.json);
        break;
    case 11:
        relayChat(session, frame.json);
        break;
    case 101:
        relayCommand(session, frame.json);
        break;
    case 103:
        relayQuiz(session, frame.json);
        break;
    case 14:
        leaveGroup(session);
        break;
    // Unknown commands are ignored without a reply.
    default:
        break;
    }
}

void MessagingServer::login(const SessionPtr &session, const QJsonObject &message)
{
    const QJsonObject extras = message.value(QStringLiteral("extras")).toObject();
    const QString openID = text(extras, QStringLiteral("openID"));
    const QString token = message.value(QStringLiteral("token")).toString();
    bool accepted = !openID.isEmpty() && !token.isEmpty();
    {
        // The lock covers just the lookup and is released before the session is changed or
        // answered. An open id without an expected token needs only a non-empty one.
        std::lock_guard lock(m_tokensMutex);
        const auto expected = m_tokens.constFind(openID);
        if (expected != m_tokens.constEnd())
            accepted = accepted && *expected == token;
    }
    if (accepted)
        setUser(session, openID);
    reply(session,
          {{QStringLiteral("command"), 6},
           {QStringLiteral("code"), accepted ? kLoginAccepted : kLoginRefused},
           {QStringLiteral("msg"), accepted ? QStringLiteral("登录成功") : QStringLiteral("登录失败")}});
}

void MessagingServer::join(const SessionPtr &session, const QJsonObject &message)
{
    const QString group = text(message, QStringLiteral("group_id"));
    if (userOf(session).isEmpty() || group.isEmpty()) {
        reply(session, {{QStringLiteral("command"), 8}, {QStringLiteral("code"), 10012}});
        return;
    }
    // Leaves the earlier group first, so a second join moves the session. The joiner's receipt is
    // sent before the presence notice to the group.
    leaveGroup(session);
    setGroup(session, group);
    reply(session, {{QStringLiteral("command"), 8},
                    {QStringLiteral("code"), kJoined},
                    {QStringLiteral("group"), group}});
    relayToGroup(group, presence(9, group, userOf(session)), session);
}

void MessagingServer::relayCommand(const SessionPtr &session, const QJsonObject &message)
{
    const QString group = groupOf(session);
    if (group.isEmpty()) {
        reply(session, {{QStringLiteral("command"), 102},
                        {QStringLiteral("code"), 10001},
                        {QStringLiteral("msg"), QStringLiteral("未加入群组")},
                        {QStringLiteral("data"), message}});
        return;
    }
    // Checked before any relaying, so a flower without coins reaches nobody and its sender gets
    // code 10005 with the message handed back.
    if (message.value(QStringLiteral("notifyType")).toInt() == 30 && coinsShort(userOf(session))) {
        reply(session, {{QStringLiteral("command"), 102},
                        {QStringLiteral("code"), 10005},
                        {QStringLiteral("msg"), QStringLiteral("error.qingjinbi.not.enough")},
                        {QStringLiteral("data"), message}});
        return;
    }
    const QJsonObject relayed{{QStringLiteral("command"), 101}, {QStringLiteral("data"), message}};
    // Without "to" the command goes to the group, otherwise to that user alone. The receipt that
    // follows is the same in both cases and does not look at the relay's outcome.
    const QString to = text(message, QStringLiteral("to"));
    if (to.isEmpty())
        relayToGroup(group, relayed);
    else
        relayToUser(to, relayed);
    reply(session, {{QStringLiteral("command"), 102},
                    {QStringLiteral("code"), kDelivered},
                    {QStringLiteral("msg"), QStringLiteral("发送成功")},
                    {QStringLiteral("data"), message}});
}

void MessagingServer::relayQuiz(const SessionPtr &session, const QJsonObject &message)
{
    const QString group = groupOf(session);
    // Unlike relayCommand, a sender outside a group gets no receipt here.
    if (group.isEmpty())
        return;
    const QJsonObject relayed{{QStringLiteral("command"), 103}, {QStringLiteral("data"), message}};
    const QString to = text(message, QStringLiteral("to"));
    if (to.isEmpty()) {
        relayToGroup(group, relayed);
        return;
    }
    // An answer goes to the teacher and back to its sender.
    relayToUser(to, relayed);
    // A sender who addressed itself already has its copy from relayToUser; the test avoids a
    // second one.
    if (to != userOf(session))
        reply(session, relayed);
}

} // namespace school
