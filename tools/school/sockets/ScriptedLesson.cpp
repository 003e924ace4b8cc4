/*
 * Sends the group messages that look as if the teacher, a member or the server had produced them.
 * Commands are built by forged as a 101 frame around the data and go straight to the messaging
 * server's send calls, without passing through its relay handlers. Presence notices have their own
 * shape and always go to the group.
 */
#include "ScriptedLesson.h"

#include <QDateTime>

namespace school {

ScriptedLesson::ScriptedLesson(MessagingServer &messaging, const QString &teacherOpenID, const QString &group)
    : m_messaging(messaging), m_teacher(teacherOpenID), m_group(group)
{}

void ScriptedLesson::setMode(const QString &mode) const
{
    teacher(23, {}, {}, QJsonObject{{QStringLiteral("mode"), mode}});
}

// With an empty `to` the whole group sees the flower, while the target names the teacher.
// relayCommand's coin check is not involved.
void ScriptedLesson::flower(const QString &member, const QString &senderName) const
{
    forged(member, 30, m_teacher, {},
           QJsonObject{{QStringLiteral("giftType"), 10},
                       {QStringLiteral("num"), 1},
                       {QStringLiteral("isFree"), 0},
                       {QStringLiteral("senderName"), senderName}});
}

// Returns false and sends nothing when no login with a client id was received from this member.
bool ScriptedLesson::signedInElsewhere(const QString &member) const
{
    QString clientID;
    for (const Received &login : m_messaging.receivedCommand(5)) {
        const QJsonObject extras = login.json.value(QStringLiteral("extras")).toObject();
        // toVariant lets an open id sent as a number match too. The loop does not stop at a match,
        // so the last matching login in the list supplies the client id.
        if (extras.value(QStringLiteral("openID")).toVariant().toString() == member)
            clientID = extras.value(QStringLiteral("clientID")).toString();
    }
    if (clientID.isEmpty())
        return false;
    const QJsonObject data{{QStringLiteral("cmd"), 101},
                           {QStringLiteral("from"), member},
                           {QStringLiteral("createTime"), QDateTime::currentMSecsSinceEpoch()},
                           {QStringLiteral("group_id"), m_group},
                           {QStringLiteral("notifyType"), 16},
                           {QStringLiteral("target"), member},
                           {QStringLiteral("to"), member},
                           {QStringLiteral("clientID"), clientID}};
    m_messaging.sendToUser(member, {{QStringLiteral("command"), 101}, {QStringLiteral("data"), data}});
    return true;
}

void ScriptedLesson::forged(const QString &from, int notifyType, const QString &target, const QString &to,
                            const QJsonObject &extras) const
{
    QJsonObject data{{QStringLiteral("cmd"), 101},
                     {QStringLiteral("from"), from},
                     {QStringLiteral("createTime"), QDateTime::currentMSecsSinceEpoch()},
                     {QStringLiteral("group_id"), m_group},
                     {QStringLiteral("notifyType"), notifyType}};
    // Empty values leave their key out altogether, so a receiver never sees an empty "target",
    // "to" or "extras".
    if (!target.isEmpty())
        data.insert(QStringLiteral("target"), target);
    if (!to.isEmpty())
        data.insert(QStringLiteral("to"), to);
    if (!extras.isEmpty())
        data.insert(QStringLiteral("extras"), extras);
    const QJsonObject frame{{QStringLiteral("command"), 101}, {QStringLiteral("data"), data}};
    if (to.isEmpty())
        m_messaging.sendToGroup(m_group, frame);
    else
        m_messaging.sendToUser(to, frame);
}

void ScriptedLesson::presence(int command, const QString &member) const
{
    const QJsonObject data{{QStringLiteral("group"), m_group},
                           {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), member}}}};
    m_messaging.sendToGroup(m_group, {{QStringLiteral("command"), command}, {QStringLiteral("data"), data}});
}

} // namespace school
