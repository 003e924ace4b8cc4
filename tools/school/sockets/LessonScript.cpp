#include "LessonScript.h"

#include "ScriptedLesson.h"
#include "ScriptedTeacher.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace school {

namespace {

const QStringList kPlainActions = {QStringLiteral("start"), QStringLiteral("end"),
                                   QStringLiteral("clearhands"), QStringLiteral("resetspeaking")};
const QStringList kMemberActions = {
    QStringLiteral("arrive"),  QStringLiteral("leave"),  QStringLiteral("upmic"),
    QStringLiteral("downmic"), QStringLiteral("banmic"), QStringLiteral("unbanmic"),
    QStringLiteral("enlarge"), QStringLiteral("shrink"), QStringLiteral("invitecamera")};

QString checkStep(const LessonStep &step)
{
    if (kPlainActions.contains(step.action))
        return step.arguments.isEmpty() ? QString() : QStringLiteral("takes no arguments");
    if (kMemberActions.contains(step.action))
        return step.arguments.size() == 1 ? QString() : QStringLiteral("names one member");
    if (step.action == QStringLiteral("mode"))
        return QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}.contains(
                   step.arguments.value(0))
                   ? QString()
                   : QStringLiteral("mode is 1, 2 or 3");
    if (step.action == QStringLiteral("camera") || step.action == QStringLiteral("teachermic"))
        return QStringList{QStringLiteral("on"), QStringLiteral("off")}.contains(step.arguments.value(0))
                   ? QString()
                   : QStringLiteral("is on or off");
    if (step.action == QStringLiteral("chat"))
        return step.text.isEmpty() ? QStringLiteral("needs a text") : QString();
    if (step.action == QStringLiteral("quiz"))
        return step.text.split(QLatin1Char('|')).size() >= 3
                   ? QString()
                   : QStringLiteral("needs a title and two options");
    if (step.action == QStringLiteral("quizend"))
        return step.arguments.size() == 1 ? QString() : QStringLiteral("names the quiz");
    return QStringLiteral("unknown action");
}

} // namespace

std::optional<QList<LessonStep>> parseLessonScript(const QString &script, QString *error)
{
    QList<LessonStep> steps;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        LessonStep step;
        bool isNumber = false;
        step.delaySeconds = words.value(0).toDouble(&isNumber);
        QString reason;
        if (!isNumber || step.delaySeconds < 0 || words.size() < 2) {
            reason = QStringLiteral("a step is a delay in seconds and an action");
        } else {
            step.action = words[1];
            step.arguments = words.mid(2);
            const qsizetype at = line.indexOf(step.action, line.indexOf(words[0]) + words[0].size());
            step.text = line.mid(at + step.action.size()).trimmed();
            reason = checkStep(step);
        }
        if (!reason.isEmpty()) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(number + 1).arg(reason);
            return std::nullopt;
        }
        steps.append(step);
    }
    return steps;
}

LessonPlayer::LessonPlayer(QList<LessonStep> steps, double scale, std::function<QString()> firstStudent,
                           Perform perform)
    : m_steps(std::move(steps)), m_scale(scale), m_firstStudent(std::move(firstStudent)),
      m_perform(std::move(perform))
{}

LessonPlayer::~LessonPlayer() = default;

void LessonPlayer::start()
{
    waitForStudent();
}

void LessonPlayer::waitForStudent()
{
    m_student = m_firstStudent();
    if (m_student.isEmpty()) {
        QTimer::singleShot(200, &m_context, [this] { waitForStudent(); });
        return;
    }
    scheduleNext();
}

void LessonPlayer::scheduleNext()
{
    if (finished())
        return;
    const LessonStep &step = m_steps[m_next];
    QTimer::singleShot(int(step.delaySeconds * m_scale * 1000), &m_context, [this] {
        m_perform(m_steps[m_next], m_student);
        ++m_next;
        scheduleNext();
    });
}

LessonPlayer::Perform LessonPlayer::teacherActions(ScriptedTeacher &teacher, ScriptedLesson &lesson)
{
    return [&teacher, &lesson](const LessonStep &step, const QString &student) {
        const QString &action = step.action;
        const QString member =
            step.arguments.value(0) == QStringLiteral("student") ? student : step.arguments.value(0);
        const bool on = step.arguments.value(0) == QStringLiteral("on");
        if (action == QStringLiteral("start"))
            lesson.startLesson();
        else if (action == QStringLiteral("end"))
            lesson.endLesson();
        else if (action == QStringLiteral("clearhands"))
            lesson.clearHands();
        else if (action == QStringLiteral("resetspeaking"))
            lesson.resetSpeaking();
        else if (action == QStringLiteral("arrive"))
            lesson.memberArrives(member);
        else if (action == QStringLiteral("leave"))
            lesson.memberLeaves(member);
        else if (action == QStringLiteral("upmic"))
            lesson.upMic(member);
        else if (action == QStringLiteral("downmic"))
            lesson.downMic(member);
        else if (action == QStringLiteral("banmic"))
            lesson.banMic(member);
        else if (action == QStringLiteral("unbanmic"))
            lesson.unbanMic(member);
        else if (action == QStringLiteral("enlarge"))
            lesson.enlarge(member);
        else if (action == QStringLiteral("shrink"))
            lesson.shrink(member);
        else if (action == QStringLiteral("invitecamera"))
            lesson.inviteCamera(member);
        else if (action == QStringLiteral("mode"))
            lesson.setMode(step.arguments.value(0));
        else if (action == QStringLiteral("camera"))
            lesson.teacherCamera(on);
        else if (action == QStringLiteral("teachermic"))
            lesson.teacherMic(on);
        else if (action == QStringLiteral("chat"))
            teacher.chat(step.text);
        else if (action == QStringLiteral("quiz")) {
            const QStringList parts = step.text.split(QLatin1Char('|'));
            const QStringList head = parts[0].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QJsonArray options;
            for (qsizetype i = 1; i < parts.size(); ++i)
                options.append(QJsonObject{
                    {QStringLiteral("optionDes"), parts[i].trimmed()},
                    {QStringLiteral("optionID"), QStringLiteral("%1-%2").arg(head.value(0)).arg(i)},
                    {QStringLiteral("optionIndex"), int(i)}});
            teacher.quiz(1, {{QStringLiteral("questionID"), head.value(0)},
                             {QStringLiteral("title"), head.mid(1).join(QLatin1Char(' '))},
                             {QStringLiteral("template"), 2},
                             {QStringLiteral("options"), options}});
        } else if (action == QStringLiteral("quizend")) {
            teacher.quiz(3, {{QStringLiteral("questionID"), member}});
        }
    };
}

} // namespace school
