/*
 * Builds the JSON frames of a teacher who has no connection of its own, and hands them to the
 * servers to send as if relayed. Every sender fills a data object, wraps it with the outer command
 * number, and passes it on to the group or to one open id. The servers queue the sending on their
 * own threads, so a call returns before the members have the frame. The messaging server must
 * outlive this object, as must the whiteboard server when one is given; without one, whiteboard
 * traffic is skipped and the rest still works.
 */
#include "ScriptedTeacher.h"

#include "school_whiteboard.pb.h"

#include <QDateTime>
#include <QJsonDocument>

namespace school {

namespace {
// Gives the time as decimal text, so createTime travels as a JSON string and not as a number.
QString now()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

ScriptedTeacher::ScriptedTeacher(MessagingServer &messaging, WhiteboardServer *whiteboard,
                                 const QString &openID, const QString &group)
    : m_messaging(messaging), m_whiteboard(whiteboard), m_openID(openID), m_group(group)
{}

void ScriptedTeacher::deliver(SocketServer &server, const QJsonObject &message, const QString &to) const
{
    // A named recipient is looked up by open id over all connections of that server, so it gets
    // the message even if it has not joined m_group.
    if (to.isEmpty())
        server.sendToGroup(m_group, message);
    else
        server.sendToUser(to, message);
}

void ScriptedTeacher::arrive() const
{
    const QJsonObject data{{QStringLiteral("group"), m_group},
                           {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), m_openID}}}};
    m_messaging.sendToGroup(m_group, {{QStringLiteral("command"), 9}, {QStringLiteral("data"), data}});
    // The whiteboard server keeps its own connections and groups, so its members must be told
    // separately.
    if (m_whiteboard)
        m_whiteboard->sendToGroup(m_group, {{QStringLiteral("command"), 9}, {QStringLiteral("data"), data}});
}

void ScriptedTeacher::leave() const
{
    const QJsonObject data{{QStringLiteral("group"), m_group},
                           {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), m_openID}}}};
    m_messaging.sendToGroup(m_group, {{QStringLiteral("command"), 10}, {QStringLiteral("data"), data}});
    if (m_whiteboard)
        m_whiteboard->sendToGroup(m_group, {{QStringLiteral("command"), 10}, {QStringLiteral("data"), data}});
}

void ScriptedTeacher::command(int notifyType, const QString &target, const QString &to,
                              const QJsonObject &extras) const
{
    QJsonObject data{{QStringLiteral("cmd"), 101},
                     {QStringLiteral("from"), m_openID},
                     {QStringLiteral("createTime"), now()},
                     {QStringLiteral("group_id"), m_group},
                     {QStringLiteral("notifyType"), notifyType}};
    // Optional fields are left out when empty, so a receiver sees a missing key and not an empty
    // value. With only notifyType 1 given, data holds just the five fields above.
    if (!target.isEmpty())
        data.insert(QStringLiteral("target"), target);
    if (!to.isEmpty())
        data.insert(QStringLiteral("to"), to);
    if (!extras.isEmpty())
        data.insert(QStringLiteral("extras"), extras);
    deliver(m_messaging, {{QStringLiteral("command"), 101}, {QStringLiteral("data"), data}}, to);
}

void ScriptedTeacher::chat(const QString &body, int msgType) const
{
    // The content is itself serialised to text before it goes into data, so a receiver parses
    // twice: first the frame, then the string under "content".
    const QJsonObject content{{QStringLiteral("body"), body},
                              {QStringLiteral("name"), QStringLiteral("王老师")},
                              {QStringLiteral("userRole"), QStringLiteral("1")}};
    const QJsonObject data{{QStringLiteral("cmd"), 11},
                           {QStringLiteral("id"), MessagingServer::nextMessageID()},
                           {QStringLiteral("from"), m_openID},
                           {QStringLiteral("createTime"), now()},
                           {QStringLiteral("group_id"), m_group},
                           {QStringLiteral("msgType"), msgType},
                           {QStringLiteral("chatType"), 1},
                           {QStringLiteral("content"),
                            QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
    deliver(m_messaging, {{QStringLiteral("command"), 11}, {QStringLiteral("data"), data}}, {});
}

void ScriptedTeacher::quiz(int notifyType, const QJsonObject &extras, const QString &to) const
{
    // The group key here is "groupId", while command() and chat() write "group_id". The extras are
    // inserted even when empty, unlike in command().
    QJsonObject data{{QStringLiteral("cmd"), 103},
                     {QStringLiteral("from"), m_openID},
                     {QStringLiteral("groupId"), m_group},
                     {QStringLiteral("notifyType"), notifyType},
                     {QStringLiteral("extras"), extras}};
    if (!to.isEmpty())
        data.insert(QStringLiteral("to"), to);
    deliver(m_messaging, {{QStringLiteral("command"), 103}, {QStringLiteral("data"), data}}, to);
}

void ScriptedTeacher::quickAnswer(int notifyType, const QJsonObject &extras) const
{
    // No sender, group or "cmd" is included; only the outer 104 and the notifyType identify this
    // message.
    const QJsonObject data{{QStringLiteral("notifyType"), notifyType}, {QStringLiteral("extras"), extras}};
    deliver(m_messaging, {{QStringLiteral("command"), 104}, {QStringLiteral("data"), data}}, {});
}

void ScriptedTeacher::whiteboard(const wire::mMessage &message, const QString &to) const
{
    const std::string bytes = message.SerializeAsString();
    // Serialised bytes may contain zeros, so the length is passed explicitly. Base64 makes them
    // plain ASCII that fits in a JSON string, with 3 bytes becoming 4 characters.
    whiteboardContent(QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64()), to);
}

void ScriptedTeacher::whiteboardContent(const QString &content, const QString &to) const
{
    // deliver() takes a reference, so a null whiteboard has to be stopped here.
    if (!m_whiteboard)
        return;
    QJsonObject data{{QStringLiteral("cmd"), 11},           {QStringLiteral("from"), m_openID},
                     {QStringLiteral("createTime"), now()}, {QStringLiteral("group_id"), m_group},
                     {QStringLiteral("msgType"), 11},       {QStringLiteral("chatType"), 1},
                     {QStringLiteral("content"), content}};
    if (!to.isEmpty())
        data.insert(QStringLiteral("to"), to);
    deliver(*m_whiteboard, {{QStringLiteral("command"), 11}, {QStringLiteral("data"), data}}, to);
}

} // namespace school
