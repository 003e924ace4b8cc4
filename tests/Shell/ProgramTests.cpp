// The Corvalo program itself: start-up lines in the day file, the libraries its start leaves for later, the
// URL hand-over between two processes and the orderly quit on SIGTERM.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("CORVALO_URL_SOCKET"),
                           QStringLiteral("corvalo-test-") + QUuid::createUuid().toString(QUuid::Id128));
    }

    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(CORVALO_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    QString dayFile() const
    {
        QFile file(home.filePath(QStringLiteral("state/Corvalo/Logs/macOS_%1.log")
                                     .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    bool waitForLog(const QString &text, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return dayFile().contains(text); }, timeoutMs);
    }

    // The files the loader opens while the program starts, checks its launch and quits.
    QString startupLoaderTrace()
    {
        const QString trace = home.filePath(QStringLiteral("loader"));
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), trace);
        auto program = start({QStringLiteral("--startup-check")});
        EXPECT_TRUE(program->waitForFinished(30000));
        EXPECT_EQ(program->exitCode(), 0);
        // The loader writes one file per process, named after its id.
        QString loaded;
        for (const QString &name : QDir(home.path()).entryList({QStringLiteral("loader.*")}, QDir::Files)) {
            QFile file(home.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                loaded += QString::fromUtf8(file.readAll());
        }
        return loaded;
    }

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(ProgramTest, StartsWritesItsStartUpLinesAndQuitsInOrder)
{
    auto program = start({QStringLiteral("--startup-check")});
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);

    const QString log = dayFile();
    const QString time = QStringLiteral("\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d");
    const QString info = QRegularExpression::escape(QString::fromUtf16(u"\u2705 [INFO]  "));
    const QString warn = QRegularExpression::escape(QString::fromUtf16(u"\u26A0\uFE0F [WARN]  "));
    for (const QString &line :
         {info + time + QStringLiteral(": Corvalo Version:\\S+ Build:\\S+\\n"),
          info + time + QStringLiteral(": Log 路径：.*macOS_\\d{8}\\.log\\n"),
          warn + time + QStringLiteral(": 硬件信息："), info + time + QStringLiteral(": 软件关闭\\n")})
        EXPECT_TRUE(QRegularExpression(line).match(log).hasMatch()) << line.toStdString() << "\n"
                                                                    << log.toStdString();
}

// The stream player's libraries and OpenSSL's legacy ciphers wait for their first user.
TEST_F(ProgramTest, StartsWithoutTheLibrariesOnlyLaterUsersNeed)
{
    const QString loaded = startupLoaderTrace();
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets"))) << "no loader trace";
    for (const QString &library : {QStringLiteral("libvlc"), QStringLiteral("ossl-modules/legacy")})
        EXPECT_FALSE(loaded.contains(library)) << library.toStdString();
}

// The program carries the build's own code: a library of the build loaded beside it would be a second
// copy of that code with its own state (log level, loggers, shared managers).
TEST_F(ProgramTest, LoadsNoneOfTheBuildsOwnLibraries)
{
    const QString loaded = startupLoaderTrace();
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets"))) << "no loader trace";
    const QRegularExpression ownLibrary(
        QStringLiteral("calling init: %1/\\S+")
            .arg(QRegularExpression::escape(QStringLiteral(CORVALO_LIBRARY_DIR))));
    const QRegularExpressionMatch match = ownLibrary.match(loaded);
    EXPECT_FALSE(match.hasMatch()) << match.captured().toStdString();
}

TEST_F(ProgramTest, SecondProcessHandsItsUrlToTheFirstAndSigtermQuitsInOrder)
{
    auto first = start({});
    ASSERT_TRUE(waitForLog(QStringLiteral("Log 路径："))) << dayFile().toStdString();
    ASSERT_TRUE(waitForLog(QStringLiteral("硬件信息：")));

    const QString payload = QStringLiteral(
        "{\"openID\":5005,\"channelID\":1,\"sessionID\":\"s\",\"token\":\"secret-token\",\"userRole\":2}");
    auto second = start({QStringLiteral("corvalo:") + QString::fromLatin1(QUrl::toPercentEncoding(payload))});
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    ASSERT_TRUE(waitForLog(QStringLiteral("URL 启动参数")));
    EXPECT_FALSE(dayFile().contains(QStringLiteral("secret-token"))) << "the token is masked";

    ::kill(pid_t(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(15000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    // The whole log of the first process is written by now: the hand-over came in once.
    EXPECT_EQ(dayFile().count(QStringLiteral("URL 启动参数")), 1);
    EXPECT_TRUE(dayFile().contains(QStringLiteral("软件关闭")));
}

} // namespace
