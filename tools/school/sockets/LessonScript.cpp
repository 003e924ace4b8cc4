/*
 * Turns a lesson script into steps and plays them on timers against a scripted teacher and lesson.
 * parseLessonScript puts each step through checkStep and stops at the first bad one, so the
 * actions can index their arguments without checking again. LessonPlayer polls for a student, then
 * keeps one timer pending at a time: it performs a step, moves on and schedules the next. The
 * function built by teacherActions keeps a Board between calls, because a page or stroke is sent
 * as the whole board. A new action needs both a rule in checkStep and a branch in teacherActions.
 */
#include "LessonScript.h"

#include "school_whiteboard.pb.h"
#include "ScriptedLesson.h"
#include "ScriptedTeacher.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace school {

namespace {

// checkStep refuses these with any argument, so "1 start now" stops the parse.
const QStringList kPlainActions = {QStringLiteral("start"), QStringLiteral("end"),
                                   QStringLiteral("clearhands"), QStringLiteral("resetspeaking"),
                                   QStringLiteral("nocourseware")};
// These take exactly one argument. teacherActions replaces the word "student" there with the
// student the player found, so a script can be written before anyone has joined.
const QStringList kMemberActions = {
    QStringLiteral("arrive"),  QStringLiteral("leave"),    QStringLiteral("upmic"),
    QStringLiteral("downmic"), QStringLiteral("banmic"),   QStringLiteral("unbanmic"),
    QStringLiteral("enlarge"), QStringLiteral("shrink"),   QStringLiteral("invitecamera"),
    QStringLiteral("flower"),  QStringLiteral("droplink"), QStringLiteral("elsewhere")};

bool allNumbers(const QStringList &words)
{
    for (const QString &word : words) {
        bool ok = false;
        word.toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// The page courseware on show and the lines drawn over its page, as the whiteboard carries them.
struct Board
{
    QString id;
    // Holds the address after teacherActions has put the origin in front of a leading "/".
    QString package;
    QString page;
    QList<QStringList> strokes; // colour, then x y pairs
};

// Builds the full state of the board, not a change to it: every stroke so far goes into each
// message, so a caller updates the board first and then sends.
wire::mMessage drawMessage(const QString &group, const Board &board)
{
    wire::mMessage message;
    message.set_cmd("WHITE_BOARD_DRAW_MESSAGE");
    message.set_chatroomid(group.toStdString());
    message.set_requesttime(QDateTime::currentMSecsSinceEpoch());
    wire::mMessageBody *body = message.mutable_messagebody();
    body->set_fileid(board.id.toStdString());
    body->set_filename((board.id + QStringLiteral(".zip")).toStdString());
    body->set_filedownloadurl(board.package.toStdString());
    body->set_currentitemname(board.page.toStdString());
    // mutable_cmdset is first touched inside the loop, so a board without strokes leaves that
    // field unset.
    for (qsizetype i = 0; i < board.strokes.size(); ++i) {
        const QStringList &stroke = board.strokes[i];
        wire::mCmdDrawLine *line = body->mutable_cmdset()->add_cmddrawline();
        line->set_color(stroke.first().toStdString());
        // Strokes are only appended until the page changes, so a line keeps its index when it is
        // sent again.
        line->set_index(int(i));
        line->set_linewidth(8);
        // Starts at 1 to skip the colour: "red 0 0 100 50" adds 0, 0, 100, 50 as one flat run of x
        // y pairs.
        for (qsizetype at = 1; at < stroke.size(); ++at)
            line->add_line(stroke[at].toFloat());
    }
    return message;
}

// An empty result means the step is valid; other text is the reason that parseLessonScript puts
// after the line number.
QString checkStep(const LessonStep &step)
{
    if (kPlainActions.contains(step.action))
        return step.arguments.isEmpty() ? QString() : QStringLiteral("takes no arguments");
    if (kMemberActions.contains(step.action))
        return step.arguments.size() == 1 ? QString() : QStringLiteral("names one member");
    // value(0) yields an empty string when the argument is missing, so a bare "mode" is refused
    // here instead of being indexed out of range.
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
    // There is one part more than there are bars: "q1 Sum | 3 | 4" splits into three and passes,
    // "q1 Sum | 3" into two and is refused.
    if (step.action == QStringLiteral("quiz"))
        return step.text.split(QLatin1Char('|')).size() >= 3
                   ? QString()
                   : QStringLiteral("needs a title and two options");
    if (step.action == QStringLiteral("quizend"))
        return step.arguments.size() == 1 ? QString() : QStringLiteral("names the quiz");
    if (step.action == QStringLiteral("pages") || step.action == QStringLiteral("web"))
        return step.arguments.size() == 3 ? QString() : QStringLiteral("names an id, a package and a page");
    if (step.action == QStringLiteral("page"))
        return step.arguments.size() == 1 ? QString() : QStringLiteral("names one page");
    // A colour and whole x y pairs make an odd count: "red 0 0 100 50" has five words. An even
    // count would leave a point without its y.
    if (step.action == QStringLiteral("stroke"))
        return step.arguments.size() >= 5 && step.arguments.size() % 2 == 1 &&
                       allNumbers(step.arguments.mid(1))
                   ? QString()
                   : QStringLiteral("is a colour and two points or more");
    return QStringLiteral("unknown action");
}

} // namespace

// One bad line discards all the steps. A script of blank lines and comments is no error: it gives
// an empty list, and a player made from it is finished at once.
std::optional<QList<LessonStep>> parseLessonScript(const QString &script, QString *error)
{
    QList<LessonStep> steps;
    bool pagesShown = false; // a page or a line needs page courseware before it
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
        // A delay of 0 is allowed and runs the step as soon as the event loop gets to it. The size
        // test guards words[1] below.
        if (!isNumber || step.delaySeconds < 0 || words.size() < 2) {
            reason = QStringLiteral("a step is a delay in seconds and an action");
        } else {
            step.action = words[1];
            step.arguments = words.mid(2);
            // The text is cut from the line, not joined from words, so inner spacing survives. In
            // "2 chat hi  all" the search starts after "2", finds "chat" at 2 and takes the rest
            // from 6: "hi  all".
            const qsizetype at = line.indexOf(step.action, line.indexOf(words[0]) + words[0].size());
            step.text = line.mid(at + step.action.size()).trimmed();
            reason = checkStep(step);
            // Follows the courseware in script order, so "page" after "web" or "nocourseware" is
            // refused until another "pages" line. At play time a page or stroke thus has a board
            // to change.
            if (step.action == QStringLiteral("pages"))
                pagesShown = true;
            else if (step.action == QStringLiteral("web") || step.action == QStringLiteral("nocourseware"))
                pagesShown = false;
            else if (reason.isEmpty() && !pagesShown &&
                     (step.action == QStringLiteral("page") || step.action == QStringLiteral("stroke")))
                reason = QStringLiteral("needs page courseware on show");
        }
        if (!reason.isEmpty()) {
            // Skipped lines count too, so the number matches the one an editor shows.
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

// Asks every 200 ms until firstStudent returns a name. That student is then kept for the whole
// lesson, even if others join later.
void LessonPlayer::waitForStudent()
{
    m_student = m_firstStudent();
    if (m_student.isEmpty()) {
        // m_context as the receiver cancels the pending call when the player is destroyed; without
        // it the lambda would use a dead `this`.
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
    // A delay counts from the end of the previous step, and the product is cut to whole
    // milliseconds: 2.5 s at scale 0.1 waits 250 ms. The lambda can read m_next when it fires
    // because no other timer is pending to move it.
    QTimer::singleShot(int(step.delaySeconds * m_scale * 1000), &m_context, [this] {
        m_perform(m_steps[m_next], m_student);
        // Moves on only after the step has run, so finished() turns true once the last step is
        // done, not when it is scheduled.
        ++m_next;
        scheduleNext();
    });
}

// The returned function holds references to teacher and lesson, so both must outlive it and the
// player that runs it.
LessonPlayer::Perform LessonPlayer::teacherActions(ScriptedTeacher &teacher, ScriptedLesson &lesson,
                                                   const QString &origin)
{
    // Shared because std::function copies its target: every copy of the returned function then
    // works on the same board.
    auto board = std::make_shared<Board>();
    const auto address = [origin](const QString &given) {
        return given.startsWith(QLatin1Char('/')) ? origin + given : given;
    };
    return [&teacher, &lesson, board, address](const LessonStep &step, const QString &student) {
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
            // "q1 Two plus two | 3 | 4" gives id "q1", title "Two plus two" and options "q1-1" and
            // "q1-2" with indexes 1 and 2. Options start at part 1 because part 0 holds the id and
            // title.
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
        } else if (action == QStringLiteral("pages")) {
            *board = Board{step.arguments[0], address(step.arguments[1]), step.arguments[2], {}};
            // The addresses stay empty here; the package address travels in the drawing message
            // that follows.
            lesson.loadCourseware({{QStringLiteral("coursewareID"), board->id},
                                   {QStringLiteral("cwtype"), 0},
                                   {QStringLiteral("url"), QString()},
                                   {QStringLiteral("resurl"), QString()}});
            teacher.whiteboard(drawMessage(teacher.group(), *board));
        } else if (action == QStringLiteral("page")) {
            board->page = step.arguments[0];
            // Every message carries all strokes, so lines kept here would show up on the new page.
            board->strokes.clear();
            teacher.whiteboard(drawMessage(teacher.group(), *board));
        } else if (action == QStringLiteral("stroke")) {
            // The whole argument list is stored, colour first, as drawMessage expects.
            board->strokes.append(step.arguments);
            teacher.whiteboard(drawMessage(teacher.group(), *board));
        } else if (action == QStringLiteral("web")) {
            *board = Board{};
            // With the board just emptied, a later "nocourseware" finds no id and sends no drawing
            // message for pages that are no longer on show.
            const QString id = step.arguments[0];
            lesson.loadCourseware({{QStringLiteral("coursewareID"), id},
                                   {QStringLiteral("cwtype"), 1},
                                   {QStringLiteral("resurl"), address(step.arguments[1])},
                                   {QStringLiteral("url"), address(step.arguments[2])}});
            wire::mMessage state;
            state.set_cmd("WHITE_BOARD_SINGLE_MESSAGE");
            state.set_chatroomid(teacher.group().toStdString());
            state.set_requesttime(QDateTime::currentMSecsSinceEpoch());
            state.mutable_messagebody()->set_fileid(id.toStdString());
            state.mutable_messagebody()->set_index(1);
            teacher.whiteboard(state);
        } else if (action == QStringLiteral("nocourseware")) {
            lesson.cancelCourseware();
            // The id is empty when no page courseware is on show. The board is reset only
            // afterwards, since the clearing message still needs its id and page.
            if (!board->id.isEmpty()) {
                // A drawing message without a page: the page view empties.
                wire::mMessage cleared = drawMessage(teacher.group(), *board);
                cleared.mutable_messagebody()->clear_cmdset();
                cleared.mutable_messagebody()->set_osstype(-1);
                teacher.whiteboard(cleared);
            }
            *board = Board{};
        } else if (action == QStringLiteral("flower")) {
            lesson.flower(member, member);
        } else if (action == QStringLiteral("droplink")) {
            lesson.dropLink(member);
        } else if (action == QStringLiteral("elsewhere")) {
            lesson.signedInElsewhere(member);
        }
    };
}

} // namespace school
