// Runs the school's messaging and whiteboard servers on one address until interrupted.
#include "MessagingServer.h"
#include "WhiteboardServer.h"

#include <QCoreApplication>
#include <QCommandLineParser>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Messaging (8899) and whiteboard (8888) servers of the stand-in school"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("address"), QStringLiteral("Loopback address to listen on."), QStringLiteral("address"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Whiteboard login password (six digits)."),
                      QStringLiteral("number")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("password"))) {
        std::fprintf(stderr, "--password is required\n");
        return 2;
    }
    const QString address = parser.value(QStringLiteral("address"));
    school::MessagingServer messaging(address);
    school::WhiteboardServer whiteboard(address, parser.value(QStringLiteral("password")).toLongLong());
    if (!messaging.start() || !whiteboard.start()) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(address));
        return 1;
    }
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
