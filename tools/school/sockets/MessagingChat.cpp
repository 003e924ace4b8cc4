// The messaging server's chat relay: every chat message gets the server's message id and goes to
// every member of the sender's group, the sender included (its own copy is its echo).
#include "MessagingServer.h"

#include <atomic>

namespace school {

QString MessagingServer::nextMessageID()
{
    static std::atomic<qint64> next{1};
    return QStringLiteral("school-msg-%1").arg(next++);
}

void MessagingServer::relayChat(const SessionPtr &session, const QJsonObject &message)
{
    const QString group = groupOf(session);
    if (group.isEmpty())
        return;
    QJsonObject relayed = message;
    relayed.insert(QStringLiteral("id"), nextMessageID());
    relayToGroup(group, {{QStringLiteral("command"), 11}, {QStringLiteral("data"), relayed}});
    reply(session, {{QStringLiteral("command"), 12}, {QStringLiteral("code"), kDelivered}});
}

} // namespace school
