// The commands a lesson uses, as the scripted teacher sends them (with the teacher's open id),
// members coming and going, and a forged command under a student's open id for the tests.
#pragma once

#include "MessagingServer.h"

#include <QJsonObject>
#include <QString>

namespace school {

// Any thread.
class ScriptedLesson
{
public:
    ScriptedLesson(MessagingServer &messaging, const QString &teacherOpenID, const QString &group);

    void startLesson() const { teacher(1); }
    void endLesson() const { teacher(2); }
    void clearHands() const { teacher(7); }
    void upMic(const QString &member) const { teacher(8, member); }
    void downMic(const QString &member) const { teacher(9, member); }
    // Opened (10) or closed (11) the teacher's own microphone.
    void teacherMic(bool open) const { teacher(open ? 10 : 11, m_teacher); }
    // Private to the member; its client relays it to everyone.
    void banMic(const QString &member) const { teacher(12, member, member); }
    void unbanMic(const QString &member) const { teacher(13, member, member); }
    void enlarge(const QString &member) const { teacher(14, member); }
    void shrink(const QString &member) const { teacher(15, member); }
    // "1" audio, "2" video, "3" closed.
    void setMode(const QString &mode) const;
    void teacherCamera(bool open) const { teacher(open ? 24 : 25, m_teacher); }
    void inviteCamera(const QString &member) const { teacher(28, {}, member); }
    void resetSpeaking() const { teacher(29); }
    // Courseware shown (20, its description in the extras) or taken off (21).
    void loadCourseware(const QJsonObject &courseware) const { teacher(20, {}, {}, courseware); }
    void cancelCourseware() const { teacher(21); }

    // Another member's flower for the teacher (30), to everyone.
    void flower(const QString &member, const QString &senderName) const;
    // The server closes the member's messaging connection; its client reconnects.
    void dropLink(const QString &member) const { m_messaging.dropUser(member); }
    // The account signed in on another machine: command 16 to the member under its own open id,
    // naming the client id its last login gave. False when the member never logged in.
    bool signedInElsewhere(const QString &member) const;

    // A member's arrival (9) or departure (10) frame.
    void memberArrives(const QString &member) const { presence(9, member); }
    void memberLeaves(const QString &member) const { presence(10, member); }

    // A command 101 under another member's open id, to everyone unless `to` names one.
    void forged(const QString &from, int notifyType, const QString &target = {}, const QString &to = {},
                const QJsonObject &extras = {}) const;

private:
    void teacher(int notifyType, const QString &target = {}, const QString &to = {},
                 const QJsonObject &extras = {}) const
    {
        forged(m_teacher, notifyType, target, to, extras);
    }
    void presence(int command, const QString &member) const;

    MessagingServer &m_messaging;
    const QString m_teacher;
    const QString m_group;
};

} // namespace school
