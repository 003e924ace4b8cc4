// A lesson the scripted teacher plays from a script file, one step a line:
//   <seconds after the previous step> <action> [arguments]
// Blank lines and lines starting with '#' are skipped. "student" as a member names the first
// student who joined. The actions:
//   start | end | clearhands | resetspeaking
//   arrive <member> | leave <member>
//   chat <text...>
//   upmic | downmic | banmic | unbanmic | enlarge | shrink | invitecamera <member>
//   mode <1|2|3>            audio, video or closed speaking
//   camera <on|off>         the teacher's own camera
//   teachermic <on|off>     the teacher's own microphone
//   quiz <id> <title> | <option> | <option> [| ...]
//   quizend <id>
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <QObject>

#include <memory>

namespace school {

class MessagingServer;
class ScriptedLesson;
class ScriptedTeacher;

struct LessonStep
{
    double delaySeconds = 0;
    QString action;
    QStringList arguments;
    QString text; // the rest of the line after the action, for chat and quiz
};

// Any thread. The steps of a script, or nothing with the line number and reason of the first error.
std::optional<QList<LessonStep>> parseLessonScript(const QString &script, QString *error = nullptr);

// Plays the steps on the thread that made it: waits for the first student to join the group, then
// runs each step after its delay (multiplied by `scale`).
class LessonPlayer
{
public:
    using Perform = std::function<void(const LessonStep &step, const QString &student)>;

    LessonPlayer(QList<LessonStep> steps, double scale, std::function<QString()> firstStudent,
                 Perform perform);
    ~LessonPlayer();

    void start();
    bool finished() const { return m_next >= m_steps.size(); }

    // What each action does with the scripted teacher.
    static Perform teacherActions(ScriptedTeacher &teacher, ScriptedLesson &lesson);

private:
    void waitForStudent();
    void scheduleNext();

    QList<LessonStep> m_steps;
    double m_scale;
    std::function<QString()> m_firstStudent;
    Perform m_perform;
    QString m_student;
    qsizetype m_next = 0;
    QObject m_context; // the timers die with the player
};

} // namespace school
