/*
 * Crashes child processes in death tests and checks from the parent both how each child ended and
 * what report it left behind. The child calls prepareChild, which sets up a log file in the
 * fixture's temporary folder and installs the handlers, and then crashes. EXPECT_EXIT matches the
 * exit status and the console text, after which logText reads the file the child wrote. The
 * CrashReport tests crash nothing and check the text that reportText builds.
 */
#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"
#include "QVUncaughtExceptionHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace {

struct Recurse
{
    // Deep enough to overflow any stack; the frame array keeps each call from becoming a loop.
    static int deeper(int depth)
    {
        // Volatile keeps the array from being optimised away, so each call takes at least 4096
        // bytes. A stack of 8 MiB is used up after about 2,000 calls, far below the depth limit.
        volatile char frame[4096];
        frame[0] = char(depth);
        // The addition happens after the inner call returns, so this frame has to stay alive and
        // can't be reused for the next call.
        if (depth < 1'000'000'000)
            return deeper(depth + 1) + frame[0];
        return frame[0];
    }
};

// Each child process opens the day file in the fixture's folder, installs the handler and then crashes.
class CrashCaptureTest : public ::testing::Test
{
protected:
    // The fast style forks and runs the statement in place, so the child inherits dir. The
    // threadsafe style starts the test program again, where the fixture would make another folder
    // and logText in the parent would find nothing.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    void TearDown() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    void prepareChild(bool logging = true)
    {
        // Static, so the sink outlives this function and still exists when the child crashes.
        static std::shared_ptr<QVFileLogger> sink;
        sink = std::make_shared<QVFileLogger>(QVFileManagerDefault(dir.path()));
        sink->set_formatter(std::make_unique<QVLogFormatter>());
        // The returned path isn't needed. The call makes the sink settle its file now, not in the
        // middle of a crash.
        sink->currentLogFilePath();
        if (logging)
            QVLog::logLevelAll();
        else
            QVLog::logLevelOff();
        QVUncaughtExceptionHandler::install();
    }

    // Reads the first file by name, which is enough for a child that writes a single day file. No
    // file and a file that can't be opened both give an empty string.
    QString logText() const
    {
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        if (files.isEmpty())
            return QString();
        QFile file(dir.filePath(files.first()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
};

// The exception leaves the thread's own function, so std::terminate runs on that thread and join
// never returns.
TEST_F(CrashCaptureTest, UncaughtExceptionOnAnyThreadIsReportedWithItsStack)
{
    EXPECT_EXIT(
        {
            prepareChild();
            std::thread([] { throw std::runtime_error("boom"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "Reason: boom");
    const QString log = logText();
    EXPECT_TRUE(log.startsWith(QVLogFormatter::tagForFlag(QVLogFlagError) + u' '));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "崩溃信息：\n[ Uncaught Exception ]\n\nName: std::runtime_error, \n\nReason: boom\n")));
    // Stack lines are divided by CR LF while the rest of the report uses a plain LF, so the end
    // mark follows a CR LF.
    EXPECT_TRUE(log.contains(QStringLiteral("\r\n[ Fe Symbols End ]")));
    // The abort that follows reaches the signal handler once more.
    EXPECT_TRUE(log.contains(QStringLiteral("Reason: Signal SIGABRT was raised!\n")));
}

TEST_F(CrashCaptureTest, SegmentationFaultIsReportedAndEndsTheProcessByTheSignal)
{
    EXPECT_EXIT(
        {
            prepareChild();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "Signal SIGSEGV was raised");
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("Name: UncaughtExceptionHandlerSignalExceptionName, ")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"UncaughtExceptionHandlerSignalKey\": 11")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ Fe Symbols End ]\n\n\n")));
}

// A real store through a null pointer; UndefinedBehaviorSanitizer would stop it before the signal.
__attribute__((no_sanitize("undefined"))) void storeThroughNull()
{
    // The volatile target makes the compiler keep the store. Without it the write is plain
    // undefined behaviour and could be dropped, leaving no fault.
    volatile int *nothing = nullptr;
    *nothing = 1;
}

// Unlike std::raise, a real fault runs the same instruction again when a handler returns, so the
// child ends only if the default action is back in place.
TEST_F(CrashCaptureTest, RealNullDereferenceIsReported)
{
    EXPECT_EXIT(
        {
            prepareChild();
            storeThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "Signal SIGSEGV was raised");
    EXPECT_TRUE(logText().contains(QStringLiteral("Signal SIGSEGV was raised!")));
}

TEST_F(CrashCaptureTest, BrokenPipeIsReportedAndSurvived)
{
    // With the read end closed, write raises SIGPIPE. The handler returns, so write gives -1 and
    // the child exits with 7. Code 3 would mean that the write succeeded, and 2 that there was no
    // pipe.
    EXPECT_EXIT(
        {
            prepareChild();
            int fds[2];
            if (::pipe(fds) != 0)
                std::_Exit(2);
            ::close(fds[0]);
            const ssize_t written = ::write(fds[1], "x", 1);
            std::_Exit(written < 0 ? 7 : 3);
        },
        ::testing::ExitedWithCode(7), "Signal SIGPIPE was raised");
    EXPECT_EQ(logText().count(QStringLiteral("Reason: Signal SIGPIPE was raised!\n")), 1);
}

// SIGTRAP appears in the reason by its number, 5, where SIGSEGV, SIGABRT and SIGPIPE appear by
// name.
TEST_F(CrashCaptureTest, TrapReasonCarriesTheSignalNumber)
{
    EXPECT_EXIT(
        {
            prepareChild();
            std::raise(SIGTRAP);
        },
        ::testing::KilledBySignal(SIGTRAP), "Signal 5 was raised!");
    EXPECT_TRUE(logText().contains(QStringLiteral("Reason: Signal 5 was raised!\n\nProcess: ")));
}

// Turning the level off clears the error flag, which stops the report but must not stop the signal
// from being raised again.
TEST_F(CrashCaptureTest, LevelOffWritesNoReportButTheFaultStillEnds)
{
    EXPECT_EXIT(
        {
            prepareChild(false);
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(logText(), QString());
}

// No room is left on the normal stack for a handler to run, so a report can only come from the
// alternate signal stack that install sets up.
TEST_F(CrashCaptureTest, StackOverflowStillReports)
{
    EXPECT_EXIT(
        {
            prepareChild();
            Recurse::deeper(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "Signal SIGSEGV was raised");
}

TEST(CrashReport, FieldsComeInTheirOrder)
{
    QVCrashException exception{QStringLiteral("Name1"),
                               QStringLiteral("Why"),
                               {},
                               {QStringLiteral("frame0"), QStringLiteral("frame1")}};
    const QString report = QVUncaughtExceptionHandler::reportText(exception);
    const QStringList labels{
        QStringLiteral("Name: Name1, "),
        QStringLiteral("Reason: Why"),
        QStringLiteral("Process: "),
        QStringLiteral("Path: "),
        QStringLiteral("Identifier: "),
        QStringLiteral("Version: "),
        QStringLiteral("Date/Time: "),
        QStringLiteral("OS Version: "),
        QStringLiteral("Anonymous UUID: "),
        QStringLiteral("[ Fe Symbols Start ]\nframe0\r\nframe1\r\n[ Fe Symbols End ]\n\n")};
    // Starting at -1 lets the first label stand at position 0. A missing label also gives -1,
    // which is never greater than last, so it fails as well.
    qsizetype last = -1;
    for (const QString &label : labels) {
        const qsizetype at = report.indexOf(label);
        EXPECT_GT(at, last) << label.toStdString();
        last = at;
    }
    EXPECT_NE(report, QVUncaughtExceptionHandler::reportText(exception)) << "every report has its own UUID";
}

TEST(CrashReport, PlaceholdersInTheFieldsStayAsTheyAre)
{
    // A reason or a name holding "%1" ... "%9" must not take the stack's place, nor another field's.
    QVCrashException exception{QStringLiteral("Name %2"),
                               QStringLiteral("bad %1 at %9 (%10)"),
                               {},
                               {QStringLiteral("frame %1"), QStringLiteral("frame1")}};
    const QString report = QVUncaughtExceptionHandler::reportText(exception);
    EXPECT_TRUE(report.contains(QStringLiteral("\nName: Name %2, \n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nReason: bad %1 at %9 (%10)\n"))) << report.toStdString();
    EXPECT_TRUE(
        report.contains(QStringLiteral("[ Fe Symbols Start ]\nframe %1\r\nframe1\r\n[ Fe Symbols End ]")))
        << report.toStdString();
    // A stack inserted a second time in place of a marker would raise this count above one.
    EXPECT_EQ(report.count(QStringLiteral("frame1")), 1);
}

} // namespace
