/*
 * Runs the file sink against a real temporary folder with a clock that the test sets, and checks
 * which files appear, when a new one starts and which old ones go. The file manager asks the
 * fixture's now for the time, so moving now forward replaces waiting. writeLine sends one line
 * through spdlog to the sink, and fileNames lists what is then on disk. The LogFolder and
 * LogFileNames tests call the manager's static functions directly.
 */
#include "QVFileLogger.h"
#include "QVLogFormatter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spdlog/logger.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The time is local, so at(2024, 3, 3, 10) falls on 3 March in the machine's own zone and the
// expected file names hold in any zone.
std::chrono::system_clock::time_point at(int year, int month, int day, int hour)
{
    const QDateTime when(QDate(year, month, day), QTime(hour, 0));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(when.toMSecsSinceEpoch()));
}

class FileLoggerTest : public ::testing::Test
{
protected:
    std::shared_ptr<QVFileLogger> makeLogger()
    {
        // The callback reads now through this at each call, so a later change reaches a sink that
        // already exists. The sink must therefore not be used after the fixture is gone.
        auto sink = std::make_shared<QVFileLogger>(QVFileManagerDefault(dir.path(), [this] { return now; }));
        sink->set_formatter(std::make_unique<QVLogFormatter>());
        return sink;
    }

    static void writeLine(const std::shared_ptr<QVFileLogger> &sink, const std::string &text)
    {
        // A new logger wraps the same sink for each line. Nothing here flushes, so the tests that
        // read a file back count on the sink writing each line out by itself.
        spdlog::logger logger("test", sink);
        logger.info(text);
    }

    QStringList fileNames() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    std::chrono::system_clock::time_point now = at(2024, 3, 3, 10);
};

TEST_F(FileLoggerTest, FirstLineCreatesTheFileOfTheDay)
{
    auto sink = makeLogger();
    writeLine(sink, "first");
    ASSERT_EQ(fileNames(), QStringList{QStringLiteral("macOS_20240303.log")});
    QFile file(dir.filePath(QStringLiteral("macOS_20240303.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // spdlog stamps the line with the real time, not with now, so only its end can be compared.
    EXPECT_TRUE(file.readAll().endsWith(": first\n"));
    EXPECT_EQ(sink->currentLogFilePath(), dir.filePath(QStringLiteral("macOS_20240303.log")));
}

TEST_F(FileLoggerTest, SizeRollWithinADayNeverReusesTheFirstName)
{
    auto sink = makeLogger();
    // The message alone has 35 bytes and the tag and time add about 32, so a single line already
    // passes 60 and each line gets a file of its own.
    sink->setMaximumFileSize(60);
    for (int i = 0; i < 4; ++i)
        writeLine(sink, "a line long enough to fill the file");
    // "-" sorts before ".", so the numbered files are listed ahead of the day's first file,
    // although that one was written first.
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("macOS_20240303-1.log"), QStringLiteral("macOS_20240303-2.log"),
                           QStringLiteral("macOS_20240303-3.log"), QStringLiteral("macOS_20240303.log")}));
    for (const QString &name : fileNames()) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().count('\n'), 1) << name.toStdString();
    }
}

TEST_F(FileLoggerTest, AgeRollStartsTheNextDaysFile)
{
    auto sink = makeLogger();
    writeLine(sink, "monday");
    now += 23h;
    writeLine(sink, "still within a day of the first line");
    // It is 09:00 on 4 March by now, but the line still joins the file of the 3rd: age is counted
    // from the first line, not from midnight.
    EXPECT_EQ(fileNames().size(), 1);
    // This makes exactly 24 hours, which is enough to start a new file.
    now += 1h;
    writeLine(sink, "a day later");
    EXPECT_EQ(fileNames(),
              (QStringList{QStringLiteral("macOS_20240303.log"), QStringLiteral("macOS_20240304.log")}));
}

TEST_F(FileLoggerTest, RetentionPrunesEarlierDaysToSevenFiles)
{
    // Nine old files and today's make ten. Keeping seven removes 1, 2 and 3 February and leaves 4
    // to 9 February beside 3 March.
    for (int day = 1; day <= 9; ++day) {
        QFile old(dir.filePath(QStringLiteral("macOS_202402%1.log").arg(day, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // A file whose name isn't a log name must neither be removed nor counted among the seven.
    QFile foreign(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));

    auto sink = makeLogger();
    writeLine(sink, "today");
    QStringList expected{QStringLiteral("macOS_20240204.log"), QStringLiteral("macOS_20240205.log"),
                         QStringLiteral("macOS_20240206.log"), QStringLiteral("macOS_20240207.log"),
                         QStringLiteral("macOS_20240208.log"), QStringLiteral("macOS_20240209.log"),
                         QStringLiteral("macOS_20240303.log"), QStringLiteral("notes.txt")};
    EXPECT_EQ(fileNames(), expected);

    // Days go by with the logger running: still seven.
    for (int i = 0; i < 5; ++i) {
        // Five steps lead from 3 to 8 March. Each adds a file and has to push out the oldest one.
        now += 24h;
        writeLine(sink, "next day");
    }
    // Seven log files and notes.txt.
    EXPECT_EQ(fileNames().size(), 8);
    EXPECT_TRUE(fileNames().contains(QStringLiteral("macOS_20240308.log")));
}

TEST_F(FileLoggerTest, TodaysFileIsReusedAtStart)
{
    // Each sink is a temporary that is destroyed at the end of its statement, as at the end of a
    // run. The second one has to append: truncating would leave one line, not two.
    writeLine(makeLogger(), "before restart");
    writeLine(makeLogger(), "after restart");
    ASSERT_EQ(fileNames(), QStringList{QStringLiteral("macOS_20240303.log")});
    QFile file(dir.filePath(fileNames().first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 2);
}

TEST(LogFolder, PlainFileInTheWayLeadsToTheFallback)
{
    QTemporaryDir dir;
    const QString primary = dir.filePath(QStringLiteral("Logs/Corvalo"));
    const QString fallback = dir.filePath(QStringLiteral("Resources/Logs"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Logs"))));
    // A plain file takes the name the folder needs, so the folder can't be created there.
    QFile blocker(primary);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_EQ(QVFileManagerDefault::chooseLogsDirectory(primary, fallback), fallback);
    // The fallback's parent folder didn't exist either, so the whole path had to be made.
    EXPECT_TRUE(QFileInfo(fallback).isDir());
}

TEST(LogFolder, MissingFolderIsCreated)
{
    QTemporaryDir dir;
    const QString primary = dir.filePath(QStringLiteral("state/Corvalo/Logs"));
    EXPECT_EQ(QVFileManagerDefault::chooseLogsDirectory(primary, dir.filePath(QStringLiteral("fallback"))),
              primary);
    EXPECT_TRUE(QFileInfo(primary).isDir());
}

TEST(LogFolder, DefaultFolderFollowsXdgStateHome)
{
    // The variable belongs to the whole process, so it is cleared again at the end for the tests
    // that follow.
    qputenv("XDG_STATE_HOME", "/tmp/xdg-state-test");
    EXPECT_EQ(QVFileManagerDefault::defaultLogsDirectory(),
              QStringLiteral("/tmp/xdg-state-test/%1/Logs").arg(QCoreApplication::applicationName()));
    qunsetenv("XDG_STATE_HOME");
}

TEST(LogFileNames, RecognisesOnlyItsOwnNames)
{
    // A name needs eight digits, then optionally a dash with at least one digit, and must end in
    // ".log". "macOS_2024033.log" has only seven digits.
    const std::pair<const char *, bool> cases[] = {
        {"macOS_20240303.log", true},      {"macOS_20240303-12.log", true}, {"macOS_2024033.log", false},
        {"macOS_20240303.log.bak", false}, {"ios_20240303.log", false},     {"macOS_20240303-.log", false}};
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(QVFileManagerDefault::isLogFile(QString::fromLatin1(name)), expected) << name;
}

} // namespace
