// corvalo-school: runs the stand-in school's HTTP services on every host and port that the
// configuration file names (or on --address, keeping their ports), until it is stopped. The test CA
// is made beside the configuration (testCAPath) or at --ca on first run.
#include "LessonCourseware.h"
#include "School.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <set>

namespace {

// One socket to open. The ordering exists for std::set, which drops listeners equal in host, port
// and scheme; the same address under both schemes stays as two entries.
struct Listener
{
    QString host;
    quint16 port = 0;
    bool tls = false;
    bool operator<(const Listener &other) const
    {
        return std::tie(host, port, tls) < std::tie(other.host, other.port, other.tls);
    }
};

// Every "host:port" that an address template of the configuration puts after "http://" or "https://".
// The page sites (timetable, learning centre, download page, questionnaire) are not served here.
const QSet<QString> kPageSites{QStringLiteral("learningSite"), QStringLiteral("studySite"),
                               QStringLiteral("teachingSite"), QStringLiteral("toolsSite"),
                               QStringLiteral("questionnaireSite")};

QList<Listener> listenersOf(const QJsonObject &config)
{
    QMap<QString, bool> schemeOfHost; // host name -> served over TLS
    static const QRegularExpression placeholder(QStringLiteral("^(https?)://\\{([A-Za-z0-9_]+)\\}"));
    const auto scan = [&](const QJsonObject &templates) {
        for (const QJsonValue &value : templates) {
            const auto match = placeholder.match(value.toString());
            // If several templates name the same host, the last one scanned decides its scheme,
            // and fixedAddresses come after endpoints.
            if (match.hasMatch())
                schemeOfHost.insert(match.captured(2), match.captured(1) == QStringLiteral("https"));
        }
    };
    scan(config.value(QStringLiteral("endpoints")).toObject());
    scan(config.value(QStringLiteral("fixedAddresses")).toObject());

    std::set<Listener> listeners;
    const auto collect = [&](const QJsonObject &hosts) {
        for (auto it = hosts.begin(); it != hosts.end(); ++it) {
            if (!schemeOfHost.contains(it.key()) || kPageSites.contains(it.key()))
                continue;
            const QStringList hostPort = it.value().toString().split(QLatin1Char(':'));
            const bool tls = schemeOfHost.value(it.key());
            const quint16 port = hostPort.size() == 2 ? hostPort[1].toUShort() : (tls ? 443 : 80);
            listeners.insert(Listener{hostPort[0], port, tls});
        }
    };
    const QJsonObject environments = config.value(QStringLiteral("hosts")).toObject();
    // The hosts of all environments are served at once, and an address that several of them share
    // is opened once.
    for (const QJsonValue &hosts : environments)
        collect(hosts.toObject());
    collect(config.value(QStringLiteral("fixedHosts")).toObject());
    return QList<Listener>(listeners.begin(), listeners.end());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvalo-school"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The stand-in school's HTTP services on loopback."));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The configuration file."),
                                          QStringLiteral("path"), QStringLiteral(CORVALO_SOURCE_CONFIG));
    const QCommandLineOption addressOption(
        QStringLiteral("address"),
        QStringLiteral("Serve every host of the configuration on this loopback address instead."),
        QStringLiteral("127.x.y.z"));
    const QCommandLineOption caOption(QStringLiteral("ca"),
                                      QStringLiteral("The test CA certificate (made when missing)."),
                                      QStringLiteral("path"));
    parser.addOption(configOption);
    parser.addOption(caOption);
    parser.addOption(addressOption);
    parser.process(app);

    // An explicit --config wins, then the CORVALO_CONFIG variable, then the path built in as the
    // option's default.
    const QString configPath = qEnvironmentVariableIsSet("CORVALO_CONFIG") && !parser.isSet(configOption)
                                   ? qEnvironmentVariable("CORVALO_CONFIG")
                                   : parser.value(configOption);
    QString error;
    const auto settings = school::SchoolSettings::fromConfigFile(configPath, &error);
    if (!settings) {
        std::fprintf(stderr, "corvalo-school: %s\n", qPrintable(error));
        return 1;
    }
    // --ca takes precedence over the path in the configuration; without either there is nothing to
    // issue TLS certificates from, so the program ends.
    const QString caPath = parser.isSet(caOption) ? parser.value(caOption) : settings->testCAPath;
    if (caPath.isEmpty()) {
        std::fprintf(stderr, "corvalo-school: the configuration names no testCAPath and --ca is not given\n");
        return 1;
    }
    auto ca = school::SchoolCA::ensure(caPath, &error);
    if (!ca) {
        std::fprintf(stderr, "corvalo-school: %s\n", qPrintable(error));
        return 1;
    }
    // Read a second time as plain JSON, because listenersOf works on the template and host objects
    // themselves and not on the parsed settings.
    QFile configFile(configPath);
    configFile.open(QIODevice::ReadOnly);
    QList<Listener> listeners = listenersOf(QJsonDocument::fromJson(configFile.readAll()).object());
    if (parser.isSet(addressOption)) {
        const QHostAddress address(parser.value(addressOption));
        // Text that is not an IP address gives a null QHostAddress, which is not loopback either,
        // so a typing mistake also ends here.
        if (!address.isLoopback()) {
            std::fprintf(stderr, "corvalo-school: --address takes a loopback address\n");
            return 1;
        }
        std::set<Listener> moved;
        for (Listener listener : listeners) {
            listener.host = address.toString();
            moved.insert(listener);
        }
        listeners = QList<Listener>(moved.begin(), moved.end());
    }

    school::School school(*settings, *ca);
    // The packages are in place before the first port opens, so no client can find them absent.
    school::serveLessonCourseware(school);
    for (const Listener &listener : listeners) {
        // QHostAddress does not look names up, so the configuration has to give hosts as IP
        // addresses. The first port that cannot be opened ends the program with status 1, so it
        // does not run with only part of its services.
        if (!school.listen(QHostAddress(listener.host), listener.port, listener.tls, &error)) {
            std::fprintf(stderr, "corvalo-school: %s:%u: %s\n", qPrintable(listener.host), listener.port,
                         qPrintable(error));
            return 1;
        }
        std::printf("corvalo-school: %s://%s:%u\n", listener.tls ? "https" : "http",
                    qPrintable(listener.host), listener.port);
    }
    std::printf("corvalo-school: test CA %s\n", qPrintable(ca->certificatePath()));
    // When stdout is a pipe it is buffered, and the event loop below does not return until the
    // program is stopped. Without the flush, a script waiting for these lines would not see them.
    std::fflush(stdout);
    return app.exec();
}
