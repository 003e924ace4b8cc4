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
//   pages <id> <package> <page>   page courseware (20), then its page on the whiteboard
//   page <page>                   another page of that courseware, without lines
//   stroke <colour> <x> <y> <x> <y> [<x> <y> ...]
//                                 a line over the page on show, in the page's pixels
//   web <id> <package> <start page>
//                                 HTML courseware (20), then its state on the whiteboard
//   nocourseware                  the courseware taken off (21) and its page cleared
//   flower <member>               another member's flower for the teacher
//   droplink <member>             the server closes the member's messaging connection
//   elsewhere <member>            the member's account signed in elsewhere (16)
// An address starting with "/" is on the school's courseware origin (see teacherActions).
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

    // What each action does with the scripted teacher; courseware addresses starting with "/" are
    // put after origin ("https://127.0.0.1:44300").
    static Perform teacherActions(ScriptedTeacher &teacher, ScriptedLesson &lesson,
                                  const QString &origin = {});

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
