/*
 * Tests folder sizes, standard locations, size texts, bundle values and the pausable timer. The
 * folder tests build their own temporary trees, while the timer tests run the event loop by hand
 * and count callbacks. Waits for a callback have a time limit, so a timer that stays silent fails
 * a check instead of hanging the run.
 */
#include "Foundation/NSTimer/NSTimer+WJCommon.h"
#include "UIKit/NSApplication/NSApplication+WJCommon.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A failed assertion leaves only this helper, not the calling test. The file is closed on return,
// so its full size is on disk before anything measures it.
void writeFile(const QString &path, qsizetype bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

TEST(Folders, SizeCountsDirectEntriesOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.filePath(u"hundred.bin"_s), 100);
    ASSERT_TRUE(QDir(root.path()).mkdir(u"sub"_s));
    writeFile(root.filePath(u"sub/million.bin"_s), 1000000);
    writeFile(root.filePath(u".hidden"_s), 7);

    // A directory entry's own size depends on the file system, so it is measured rather than
    // assumed. The other 107 bytes are 100 plus the 7 of the hidden file.
    const std::uint64_t subEntry = std::uint64_t(QFileInfo(root.filePath(u"sub"_s)).size());
    const std::uint64_t size = WJ::wj_sizeOfFolder(root.path());
    EXPECT_EQ(size, 107 + subEntry);
    EXPECT_LT(size, 1000000u) << "the subfolder's contents are not counted";

    QTemporaryDir empty;
    EXPECT_EQ(WJ::wj_sizeOfFolder(empty.path()), 0u);
    // A missing folder gives the same 0 as an empty one.
    EXPECT_EQ(WJ::wj_sizeOfFolder(root.filePath(u"missing"_s)), 0u);
}

TEST(Folders, XdgLocationsAndSizeText)
{
    // Test mode is global to the process and redirects the writable locations. It is switched off
    // again below so that later tests see the normal ones; the checks between are EXPECTs, which
    // do not return early.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(WJ::wj_cachePath(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    EXPECT_EQ(WJ::wj_cacheURL(), QUrl::fromLocalFile(WJ::wj_cachePath()));
    EXPECT_NE(WJ::wj_cachePath(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        << "the generic caches folder: callers add their own subfolder";
    EXPECT_FALSE(WJ::wj_documentPath().isEmpty());
    EXPECT_FALSE(WJ::wj_libraryPath().isEmpty());
    QStandardPaths::setTestModeEnabled(false);

    // Units are decimal. KB values show no fraction (12345 gives 12 KB), MB and GB values drop
    // trailing zeros, and 999499 stays just below the point where it would round to 1000 KB.
    const struct
    {
        std::uint64_t bytes;
        QString text;
    } cases[] = {
        {0, u"Zero KB"_s},          {1, u"1 byte"_s},           {999, u"999 bytes"_s},  {1000, u"1 KB"_s},
        {12345, u"12 KB"_s},        {999499, u"999 KB"_s},      {1200000, u"1.2 MB"_s}, {1000000, u"1 MB"_s},
        {1234567890, u"1.23 GB"_s}, {5000000000000, u"5 TB"_s},
    };
    for (const auto &test : cases)
        EXPECT_EQ(WJ::byteCountString(test.bytes), test.text) << test.bytes;
    EXPECT_FALSE(WJ::wj_applicationSize().isEmpty());
}

TEST(Bundle, ValuesFromTheTable)
{
    EXPECT_EQ(WJ::wj_appBundleName(), u"Corvalo"_s);
    EXPECT_TRUE(WJ::wj_appBundleID().has_value());
    EXPECT_TRUE(WJ::wj_appVersion().has_value());
    EXPECT_TRUE(WJ::wj_appBuildVersion().has_value());
    // The name is present and the version is not, which separates a missing key from an unusable
    // table.
    const QVariantMap withoutVersion{{u"CFBundleName"_s, u"X"_s}};
    EXPECT_EQ(WJ::wj_appVersion(withoutVersion), std::nullopt);
    EXPECT_EQ(WJ::wj_appBundleName(withoutVersion), u"X"_s);
}

TEST(Timer, PauseAndResume)
{
    int fired = 0;
    // With a 60 s interval, a callback within the 5 s wait below can only come from resuming.
    WJ::Timer timer(60s, [&] { ++fired; });
    timer.wj_pauseTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);

    timer.wj_resumeTimer();
    QElapsedTimer clock;
    clock.start();
    while (fired == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(fired, 1) << "resuming fires at once, well before the 60 s interval";
    // Further passes give a wrongly repeated immediate callback the chance to show up.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fired, 1) << "then it keeps its interval";
    EXPECT_TRUE(timer.isValid());

    timer.wj_resumeTimerAfterTimeInterval(0.05);
    clock.restart();
    while (fired == 1 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(fired, 2);
    // The bound is below the requested 50 ms because Qt's coarse timers may fire slightly early
    // and the clock starts after the timer is set.
    EXPECT_GE(clock.elapsed(), 40);
}

TEST(Timer, InvalidTimerIsLeftAlone)
{
    int fired = 0;
    // At 10 ms, a timer revived by one of the calls below would fire several times within the 100
    // ms watched.
    WJ::Timer timer(10ms, [&] { ++fired; });
    timer.invalidate();
    timer.wj_pauseTimer();
    timer.wj_resumeTimer();
    timer.wj_resumeTimerAfterTimeInterval(0);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(timer.isValid());
}

} // namespace
