// Runs the school's messaging and whiteboard servers on one address until interrupted.
#include "LessonScript.h"
#include "MessagingServer.h"
#include "ScriptedLesson.h"
#include "ScriptedTeacher.h"
#include "WhiteboardServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <memory>

// Options are read first, then both servers start, then an optional lesson is set up, and the
// event loop runs until a signal ends it. The exit code is 2 when the password is absent or the
// lesson can't be played, 1 when a server can't listen, and otherwise what the loop returns.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Messaging (8899) and whiteboard (8888) servers of the stand-in school"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("address"), QStringLiteral("Loopback address to listen on."),
                      QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    // Unlike the options with a fourth value, this one has no default, so the isSet check after
    // parsing is what makes it mandatory.
    parser.addOption({QStringLiteral("password"), QStringLiteral("Whiteboard login password (six digits)."),
                      QStringLiteral("number")});
    parser.addOption({QStringLiteral("lesson"),
                      QStringLiteral("A lesson script the teacher plays once a student joins."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("scale"), QStringLiteral("Factor on the script's delays."),
                      QStringLiteral("factor"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("teacher"), QStringLiteral("The teacher's open id."),
                      QStringLiteral("id"), QStringLiteral("20001")});
    parser.addOption({QStringLiteral("channel"),
                      QStringLiteral("The lesson's channel (its messaging group)."), QStringLiteral("id"),
                      QStringLiteral("5001")});
    parser.addOption({QStringLiteral("courseware-origin"),
                      QStringLiteral("Where the script's courseware addresses starting with / are."),
                      QStringLiteral("origin"), QStringLiteral("https://127.0.0.1:44300")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("password"))) {
        std::fprintf(stderr, "--password is required\n");
        return 2;
    }
    const QString address = parser.value(QStringLiteral("address"));
    school::MessagingServer messaging(address);
    school::WhiteboardServer whiteboard(address, parser.value(QStringLiteral("password")).toLongLong());
    // The second start is skipped when the first fails, and either failure ends the program with
    // the same message.
    if (!messaging.start() || !whiteboard.start()) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(address));
        return 1;
    }
    const QString teacherID = parser.value(QStringLiteral("teacher"));
    const QString channel = parser.value(QStringLiteral("channel"));
    // The teacher and the lesson work through the servers above. Locals are destroyed in reverse
    // order, so the player goes first, then these two, then the servers; keep that order of
    // declaration.
    school::ScriptedTeacher teacher(messaging, &whiteboard, teacherID, channel);
    school::ScriptedLesson lesson(messaging, teacherID, channel);
    std::unique_ptr<school::LessonPlayer> player;
    if (parser.isSet(QStringLiteral("lesson"))) {
        QFile file(parser.value(QStringLiteral("lesson")));
        QString error;
        // A failed open skips the parser and leaves the error text empty. The message below then
        // falls back on the file's own error string, while a parse failure reports the parser's
        // text.
        const auto steps = file.open(QIODevice::ReadOnly)
                               ? school::parseLessonScript(QString::fromUtf8(file.readAll()), &error)
                               : std::nullopt;
        if (!steps) {
            std::fprintf(stderr, "cannot play %s: %s\n", qPrintable(file.fileName()),
                         qPrintable(error.isEmpty() ? file.errorString() : error));
            return 2;
        }
        // Gives the player the first joined user who isn't the teacher, or an empty string while
        // there is none, which keeps the player waiting. The messaging server is captured by
        // reference, so it has to outlive the player.
        const auto firstStudent = [&messaging, teacherID] {
            const QStringList users = messaging.joinedUsers();
            for (const QString &user : users)
                if (user != teacherID)
                    return user;
            return QString();
        };
        // The scale multiplies the script's delays: with 0.05, a step written with 2 seconds waits
        // 0.1 seconds. The origin is put before courseware addresses that start with a slash.
        player = std::make_unique<school::LessonPlayer>(
            *steps, parser.value(QStringLiteral("scale")).toDouble(), firstStudent,
            school::LessonPlayer::teacherActions(teacher, lesson,
                                                 parser.value(QStringLiteral("courseware-origin"))));
        // Starting here plays nothing yet, since the steps depend on timers that run once the
        // event loop below is entered.
        player->start();
    }
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
