/*
 * Checks lesson scripts from their text to the frames a member of the lesson receives. The parser
 * tests feed it good and bad lines, and the shipped lesson is parsed as a file. The courseware
 * test then performs parsed steps one at a time against real messaging and whiteboard servers,
 * with a small socket client logged in to each, and reads the results in the order they were
 * caused. The last test runs the player with plain callbacks instead of servers, to look at its
 * waiting, order and delays alone.
 */
#include "LessonScript.h"
#include "MessagingServer.h"
#include "school_whiteboard.pb.h"
#include "SchoolFrames.h"
#include "ScriptedLesson.h"
#include "ScriptedTeacher.h"
#include "WhiteboardServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace school;

TEST(LessonScript, StepsAndErrors)
{
    // The comment line and the blank line yield no steps, so seven lines of text give five steps.
    const auto steps =
        parseLessonScript(QStringLiteral("# a comment\n\n1.5 start\n0 chat 你好  everyone\n"
                                         "2 upmic student\n1 quiz q1 哪一个？ | A | B\n1 quizend q1\n"));
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 5);
    EXPECT_DOUBLE_EQ(steps->at(0).delaySeconds, 1.5);
    // Both spaces inside the message survive, so the text has to be taken as the rest of the line
    // and not rebuilt from split words.
    EXPECT_EQ(steps->at(1).text, QStringLiteral("你好  everyone"));
    EXPECT_EQ(steps->at(2).arguments, QStringList{QStringLiteral("student")});
    // A quiz keeps its id, title and choices together in the text, bars included.
    EXPECT_EQ(steps->at(3).text, QStringLiteral("q1 哪一个？ | A | B"));
    // Order matters in this script: strokes and page changes are accepted because page courseware
    // was opened before them. The stroke has six numbers, showing that a line may go on beyond
    // four.
    EXPECT_TRUE(parseLessonScript(QStringLiteral("1 pages p1 /a.zip 1.png\n1 stroke blue 1 2 3 4 5 6\n"
                                                 "1 page img/2.jpg\n1 nocourseware\n1 flower 10002\n")));

    for (const auto &[script, line] : std::vector<std::pair<const char *, const char *>>{
             {"start", "line 1"},
             {"1 start\n-1 end", "line 2"},
             {"1 jump", "line 1"},
             {"1 upmic", "line 1"},
             {"1 mode 4", "line 1"},
             {"1 camera maybe", "line 1"},
             {"1 chat", "line 1"},
             {"1 quiz q1 title | only one", "line 1"},
             {"1 pages p1 /a.zip", "line 1"},
             {"1 stroke red 1 2 3 4", "line 1"},
             {"1 pages p1 /a.zip 1.png\n1 stroke red 1 2 3", "line 2"},
             {"1 pages p1 /a.zip 1.png\n1 stroke red 1 2 x 4", "line 2"},
             {"1 pages p1 /a.zip 1.png\n1 web w /w.zip /w/index.html\n1 page 2.png", "line 3"},
             {"1 pages p1 /a.zip 1.png\n1 nocourseware\n1 stroke red 1 2 3 4", "line 3"},
             {"1 nocourseware now", "line 1"},
             {"1 elsewhere", "line 1"},
         }) {
        // A new string for each case keeps an earlier error from satisfying the check on a later
        // one.
        QString error;
        EXPECT_FALSE(parseLessonScript(QString::fromUtf8(script), &error)) << script;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(line))) << error.toStdString();
    }
}

TEST(LessonScript, TheShippedLessonParses)
{
    // The directory is a string literal macro supplied by the build, joined to the file name at
    // compile time.
    QFile file(QStringLiteral(CORVALO_LESSONS_DIR "/first-lesson.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const auto steps = parseLessonScript(QString::fromUtf8(file.readAll()), &error);
    ASSERT_TRUE(steps) << error.toStdString();
    QStringList actions;
    for (const LessonStep &step : *steps)
        actions.append(step.action);
    EXPECT_EQ(actions.first(), QStringLiteral("start"));
    // These actions have to occur somewhere in the lesson; their order and number are left open,
    // so the script can be edited without changing this list.
    for (const char *action : {"pages", "stroke", "web", "nocourseware", "banmic", "enlarge", "quiz"})
        EXPECT_TRUE(actions.contains(QString::fromLatin1(action))) << action;
    // The hand-run lesson ends with the lesson: nothing drops the user's link or signs the user out.
    EXPECT_EQ(actions.last(), QStringLiteral("end"));
    EXPECT_FALSE(actions.contains(QStringLiteral("droplink")));
    EXPECT_FALSE(actions.contains(QStringLiteral("elsewhere")));
}

namespace {

// A member of the lesson on the school's own framing: logs in, joins the group, reads frames.
class Member
{
public:
    // Connects, logs in and joins, waiting for each answer before the next request: type 5 is
    // answered by 6, and type 7 by 8. The group has to equal the channel given to the scripted
    // teacher, or the member would not be in the lesson it plays. The checks are EXPECT because a
    // constructor can't use ASSERT, which returns from the function on failure.
    Member(const QString &address, quint16 port, const QJsonObject &login)
    {
        m_socket.connectToHost(address, port);
        EXPECT_TRUE(m_socket.waitForConnected(3000));
        send(5, login);
        EXPECT_TRUE(next(6));
        send(7, {{QStringLiteral("cmd"), 7}, {QStringLiteral("group_id"), QStringLiteral("5001")}});
        EXPECT_TRUE(next(8));
    }

    void send(int type, QJsonObject message)
    {
        // The type goes into the JSON as well as the frame header, so the two agree whatever the
        // caller put under "cmd". The message is taken by value, so the caller's object stays as
        // it was.
        message.insert(QStringLiteral("cmd"), type);
        m_socket.write(encodeFrame(uint8_t(type), QJsonDocument(message).toJson(QJsonDocument::Compact)));
        // Pushes the bytes out at once, because the tests using this client don't return to an
        // event loop between sending and waiting.
        m_socket.flush();
    }

    // The next frame of that type's "data" (or the whole message), skipping others.
    std::optional<QJsonObject> next(int type, int timeoutMs = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (!m_frames.isEmpty()) {
                // Frames are removed as they are looked at, so those of another type are lost for
                // later calls. Tests therefore have to ask for frames in the order they arrive on
                // this connection. Frames behind the match stay queued for the next call.
                const Frame frame = m_frames.takeFirst();
                if (frame.type != type)
                    continue;
                const QJsonObject message = QJsonDocument::fromJson(frame.body).object();
                return message.contains(QStringLiteral("data"))
                           ? message.value(QStringLiteral("data")).toObject()
                           : message;
            }
            // Once the connection is down and nothing is left to read, no frame can follow, so the
            // wait ends early. Bytes received before the close are still read first.
            if (m_socket.state() != QAbstractSocket::ConnectedState && !m_socket.bytesAvailable())
                return std::nullopt;
            // The short wait lets the loop look at the clock and the connection again about every
            // 50 ms. One read may hold part of a frame or several, so the bytes go through the
            // splitter.
            if (m_socket.waitForReadyRead(50))
                m_splitter.feed(m_socket.readAll(), m_frames);
        }
        return std::nullopt;
    }

    bool closedByServer(int timeoutMs = 3000)
    {
        // The state is checked first because waitForDisconnected returns false on a socket that is
        // already unconnected, which would hide a close noticed by an earlier read.
        return m_socket.state() == QAbstractSocket::UnconnectedState ||
               m_socket.waitForDisconnected(timeoutMs);
    }

private:
    QTcpSocket m_socket;
    // Keeps the unfinished tail of a frame between reads, so each connection needs its own
    // splitter.
    FrameSplitter m_splitter;
    QList<Frame> m_frames;
};

// The "content" value is a protobuf message in base64. A failed parse is reported but the message
// is still returned, since ASSERT can't be used in a function that returns a value; the field
// checks that follow would then fail as well.
wire::mMessage whiteboardMessage(const QJsonObject &data)
{
    const QByteArray bytes =
        QByteArray::fromBase64(data.value(QStringLiteral("content")).toString().toLatin1());
    wire::mMessage message;
    EXPECT_TRUE(message.ParseFromArray(bytes.constData(), int(bytes.size())));
    return message;
}

} // namespace

TEST(LessonPlayer, TheCoursewareAndLinkActionsReachTheMember)
{
    const QString address = addressForTest(QStringLiteral("CoursewareAndLinkActions"));
    MessagingServer messaging(address);
    WhiteboardServer whiteboard(address, 246810);
    ASSERT_TRUE(messaging.start());
    ASSERT_TRUE(whiteboard.start());
    ScriptedTeacher teacher(messaging, &whiteboard, QStringLiteral("20001"), QStringLiteral("5001"));
    ScriptedLesson lesson(messaging, QStringLiteral("20001"), QStringLiteral("5001"));
    const auto perform =
        LessonPlayer::teacherActions(teacher, lesson, QStringLiteral("https://school.test:443"));
    const auto steps = parseLessonScript(QStringLiteral(R"(
0 pages lesson-pages /courseware/lesson-pages.zip 1.png
0 stroke red 10 20 30 40
0 stroke blue 1 2 3 4 5 6
0 page img/2.jpg
0 nocourseware
0 web lesson-web /courseware/lesson-web.zip https://cdn.test/w/web/index.html
0 nocourseware
0 flower 10002
0 elsewhere student
0 droplink student
)"));
    ASSERT_TRUE(steps);
    qsizetype next = 0;
    // Performs the next step of the script at once, without its delay and without a player. The
    // name is compared first, so a script and a test body that drift apart fail here and not in a
    // later, unrelated check. ASSERT leaves only this lambda, so the test itself goes on after
    // such a failure.
    const auto play = [&](const char *action) {
        ASSERT_LT(next, steps->size());
        ASSERT_EQ(steps->at(next).action, QString::fromLatin1(action));
        perform(steps->at(next++), QStringLiteral("10001"));
    };

    // The client id in the login is what the "elsewhere" step has to send back near the end of the
    // test.
    Member im(address, MessagingServer::kPort,
              {{QStringLiteral("token"), QStringLiteral("t")},
               {QStringLiteral("extras"),
                QJsonObject{{QStringLiteral("openID"), QStringLiteral("10001")},
                            {QStringLiteral("clientID"), QStringLiteral("Y2xpZW50LTE=")}}}});
    // The same member on a second connection, so commands and whiteboard pages can be read
    // separately and neither read discards frames of the other.
    Member board(address, WhiteboardServer::kPort,
                 {{QStringLiteral("password"), 246810}, {QStringLiteral("id"), QStringLiteral("10001")}});

    // Page courseware: the command, then the page on the whiteboard; each line adds to the page.
    play("pages");
    auto command = im.next(101);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->value(QStringLiteral("notifyType")).toInt(), 20);
    EXPECT_EQ(command->value(QStringLiteral("from")).toString(), QStringLiteral("20001"));
    EXPECT_EQ(command->value(QStringLiteral("extras")).toObject().value(QStringLiteral("cwtype")).toInt(), 0);
    EXPECT_EQ(
        command->value(QStringLiteral("extras")).toObject().value(QStringLiteral("coursewareID")).toString(),
        QStringLiteral("lesson-pages"));
    auto drawn = board.next(11);
    ASSERT_TRUE(drawn);
    wire::mMessage page = whiteboardMessage(*drawn);
    EXPECT_EQ(page.cmd(), "WHITE_BOARD_DRAW_MESSAGE");
    EXPECT_EQ(page.messagebody().fileid(), "lesson-pages");
    EXPECT_EQ(page.messagebody().filedownloadurl(), "https://school.test:443/courseware/lesson-pages.zip");
    EXPECT_EQ(page.messagebody().currentitemname(), "1.png");
    EXPECT_EQ(page.messagebody().cmdset().cmddrawline_size(), 0);
    play("stroke");
    play("stroke");
    // Each stroke sends the page again. This first copy is passed over, and the second has to hold
    // both strokes, red at index 0 and blue at index 1.
    board.next(11);
    drawn = board.next(11);
    ASSERT_TRUE(drawn);
    page = whiteboardMessage(*drawn);
    ASSERT_EQ(page.messagebody().cmdset().cmddrawline_size(), 2);
    EXPECT_EQ(page.messagebody().cmdset().cmddrawline(1).color(), "blue");
    EXPECT_EQ(page.messagebody().cmdset().cmddrawline(1).line_size(), 6);
    // Index 3 is the last number of the red stroke, 10 20 30 40, so its values kept their order
    // when the blue one was added.
    EXPECT_FLOAT_EQ(page.messagebody().cmdset().cmddrawline(0).line(3), 40);
    // Another page starts without lines.
    play("page");
    drawn = board.next(11);
    ASSERT_TRUE(drawn);
    page = whiteboardMessage(*drawn);
    EXPECT_EQ(page.messagebody().currentitemname(), "img/2.jpg");
    EXPECT_EQ(page.messagebody().cmdset().cmddrawline_size(), 0);
    // Taking page courseware off clears its page too.
    play("nocourseware");
    command = im.next(101);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->value(QStringLiteral("notifyType")).toInt(), 21);
    drawn = board.next(11);
    ASSERT_TRUE(drawn);
    page = whiteboardMessage(*drawn);
    EXPECT_EQ(page.cmd(), "WHITE_BOARD_DRAW_MESSAGE");
    // The clearing message is an ordinary draw message set apart by an osstype of -1, and it still
    // names the courseware being removed.
    EXPECT_EQ(page.messagebody().osstype(), -1);
    EXPECT_EQ(page.messagebody().fileid(), "lesson-pages");

    // HTML courseware, and taking it off: no page to clear.
    play("web");
    command = im.next(101);
    ASSERT_TRUE(command);
    const QJsonObject web = command->value(QStringLiteral("extras")).toObject();
    EXPECT_EQ(web.value(QStringLiteral("cwtype")).toInt(), 1);
    EXPECT_EQ(web.value(QStringLiteral("resurl")).toString(),
              QStringLiteral("https://school.test:443/courseware/lesson-web.zip"));
    EXPECT_EQ(web.value(QStringLiteral("url")).toString(),
              QStringLiteral("https://cdn.test/w/web/index.html"));
    // HTML courseware also causes a whiteboard frame, but of another command. Reading it here
    // keeps it from being mistaken for a clearing page in the check below.
    drawn = board.next(11);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(whiteboardMessage(*drawn).cmd(), "WHITE_BOARD_SINGLE_MESSAGE");
    play("nocourseware");
    command = im.next(101);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->value(QStringLiteral("notifyType")).toInt(), 21);
    // An absent frame can be shown only for a limited time, so this waits 300 ms. The command has
    // already arrived by then, which gives the wait a sensible starting point.
    EXPECT_FALSE(board.next(11, 300));

    // Another member's flower, then the account signed in elsewhere: 16 under the member's own id
    // with the client id of its login.
    play("flower");
    command = im.next(101);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->value(QStringLiteral("notifyType")).toInt(), 30);
    EXPECT_EQ(command->value(QStringLiteral("from")).toString(), QStringLiteral("10002"));
    EXPECT_EQ(command->value(QStringLiteral("target")).toString(), QStringLiteral("20001"));
    play("elsewhere");
    command = im.next(101);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->value(QStringLiteral("notifyType")).toInt(), 16);
    EXPECT_EQ(command->value(QStringLiteral("from")).toString(), QStringLiteral("10001"));
    EXPECT_EQ(command->value(QStringLiteral("clientID")).toString(), QStringLiteral("Y2xpZW50LTE="));
    // The call returns false for an id with no login, since there is no client id to send.
    EXPECT_FALSE(lesson.signedInElsewhere(QStringLiteral("10009"))) << "never logged in";

    // The dropped link closes the member's messaging connection only.
    play("droplink");
    EXPECT_TRUE(im.closedByServer());
    // The member has two connections. Dropping the link takes the messaging count from 1 to 0,
    // while the whiteboard one stays at 1.
    EXPECT_EQ(messaging.openConnections(), 0);
    EXPECT_EQ(whiteboard.openConnections(), 1);
}

TEST(LessonPlayer, WaitsForAStudentThenPlaysInOrderAtScale)
{
    const auto steps = parseLessonScript(QStringLiteral("1 start\n2 upmic student\n1 end\n"));
    ASSERT_TRUE(steps);
    QString joined;
    QStringList played;
    QElapsedTimer clock;
    // Both callbacks refer to locals declared above the player, so those outlive it. The first is
    // asked for the student and the second receives each step together with the id found.
    LessonPlayer player(
        *steps, 0.05, [&] { return joined; },
        [&](const LessonStep &step, const QString &student) {
            // Each entry reads like "upmic 10001@15", where the number is the time since the
            // student joined in units of 10 ms.
            played.append(step.action + QLatin1Char(' ') + student + QLatin1Char('@') +
                          QString::number(clock.elapsed() / 10));
        });
    player.start();
    // Waiting runs the event loop, so the player is active during it. The first step is due after
    // 50 ms, so 300 ms would be ample for it to play if it didn't wait for a student.
    QTest::qWait(300);
    EXPECT_TRUE(played.isEmpty()) << "nothing plays before a student joins";
    joined = QStringLiteral("10001");
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.finished(); }, 3000));
    ASSERT_EQ(played.size(), 3);
    EXPECT_TRUE(played[1].startsWith(QStringLiteral("upmic 10001@"))) << played[1].toStdString();
    // 0.05 s, then 0.1 s more, then 0.05 s more: the steps keep their order and their spacing.
    const auto at = [&](int i) { return played[i].section(QLatin1Char('@'), 1).toInt(); };
    // Equal readings are allowed because the times are cut to 10 ms units. No upper limit is set
    // on them, as timers may fire late on a busy machine.
    EXPECT_LE(at(0), at(1));
    EXPECT_LE(at(1), at(2));
}
