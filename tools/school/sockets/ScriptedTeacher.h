// A teacher played by the stand-in school: it sends classroom commands, chat, quizzes and
// whiteboard messages to the members of one group as the servers relay them.
#pragma once

#include "MessagingServer.h"
#include "WhiteboardServer.h"

#include <QJsonObject>
#include <QString>

namespace school::wire {
class mMessage;
}

namespace school {

// Any thread.
class ScriptedTeacher
{
public:
    ScriptedTeacher(MessagingServer &messaging, WhiteboardServer *whiteboard, const QString &openID,
                    const QString &group);

    QString openID() const { return m_openID; }
    QString group() const { return m_group; }

    void arrive() const; // presence 9 on both servers
    void leave() const;  // presence 10 on both servers
    // Classroom command 101; with `to` only that member receives it.
    void command(int notifyType, const QString &target = {}, const QString &to = {},
                 const QJsonObject &extras = {}) const;
    void chat(const QString &body, int msgType = 0) const;
    void quiz(int notifyType, const QJsonObject &extras, const QString &to = {}) const;
    void quickAnswer(int notifyType, const QJsonObject &extras) const;
    void whiteboard(const wire::mMessage &message, const QString &to = {}) const;
    // A whiteboard message whose content is the given text as it stands.
    void whiteboardContent(const QString &content, const QString &to = {}) const;

private:
    void deliver(SocketServer &server, const QJsonObject &message, const QString &to) const;

    MessagingServer &m_messaging;
    WhiteboardServer *m_whiteboard;
    const QString m_openID;
    const QString m_group;
};

} // namespace school
