/*
 * Answers login, group joining and message relay for whiteboard connections, on the server thread.
 * A connection must log in before it can join a group, and join before its messages are relayed;
 * commands without a case here are ignored.
 */
#include "WhiteboardServer.h"

namespace school {

void WhiteboardServer::handleFrame(const SessionPtr &session, const Received &frame)
{
    const QJsonObject &message = frame.json;
    switch (frame.command) {
    case 5: {
        // The login has no "cmd": the frame type tells it.
        const QJsonValue password = message.value(QStringLiteral("password"));
        const QString openID = message.value(QStringLiteral("id")).toString();
        // The password must be a JSON number; the right digits sent as a string are refused.
        const bool accepted =
            password.isDouble() && qint64(password.toDouble()) == m_password && !openID.isEmpty();
        if (accepted)
            setUser(session, openID);
        reply(session, {{QStringLiteral("command"), 6}, {QStringLiteral("code"), accepted ? 10007 : 10008}});
        break;
    }
    case 7: {
        const QString group = message.value(QStringLiteral("group_id")).toString();
        if (userOf(session).isEmpty() || group.isEmpty()) {
            reply(session, {{QStringLiteral("command"), 8}, {QStringLiteral("code"), 10012}});
            break;
        }
        // The old group hears of the departure before the new one hears of the arrival, even when
        // both are the same group.
        leaveGroup(session);
        setGroup(session, group);
        reply(session, {{QStringLiteral("command"), 8}, {QStringLiteral("code"), 10011}});
        relayToGroup(group, presence(9, group, userOf(session)), session);
        break;
    }
    case 11: {
        const QString group = groupOf(session);
        // A message from outside any group is dropped without the 12 that confirms the others.
        if (group.isEmpty())
            break;
        const QJsonObject relayed{{QStringLiteral("command"), 11}, {QStringLiteral("data"), message}};
        const QString to = message.value(QStringLiteral("to")).toString();
        // The sender is not excluded, so it receives its own group message ahead of the
        // confirmation.
        if (to.isEmpty())
            relayToGroup(group, relayed);
        else
            relayToUser(to, relayed);
        reply(session, {{QStringLiteral("command"), 12}, {QStringLiteral("code"), 10000}});
        break;
    }
    case 14:
        leaveGroup(session);
        break;
    default:
        break;
    }
}

} // namespace school
