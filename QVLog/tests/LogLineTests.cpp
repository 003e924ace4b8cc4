/*
 * Pins the exact bytes of a log line for each flag, and the masks that decide which statements
 * run. LogLineTest formats one fixed moment both through formatLine and through spdlog's format
 * call, which must agree except for the closing newline. The LogLevel tests change ddLogLevel,
 * which the whole process shares, so they switch it off again at the end.
 */
#include "QVLog.h"
#include "QVLogFormatter.h"

#include <QDateTime>

#include <spdlog/details/log_msg.h>

#include <gtest/gtest.h>

namespace {

std::chrono::system_clock::time_point localTime(int year, int month, int day, int h, int m, int s, int ms)
{
    const QDateTime when(QDate(year, month, day), QTime(h, m, s, ms));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(when.toMSecsSinceEpoch()));
}

struct LineCase
{
    std::uint64_t flag;
    // Written as byte escapes, so the comparison doesn't depend on the encoding of the source.
    const char *expectedUtf8;
};

std::string flagName(const ::testing::TestParamInfo<LineCase> &info)
{
    // Indexed by a case's place in the Values list, so both lists must keep the same order and
    // length.
    static const char *const names[] = {"Error", "Warning", "Info", "Debug", "Verbose"};
    return names[info.index];
}

class LogLineTest : public ::testing::TestWithParam<LineCase>
{
};

// Tag, one blank, the time without a year and with ':' before the milliseconds, ": ", message.
TEST_P(LogLineTest, LineBytesMatchTheFormatExactly)
{
    const LineCase c = GetParam();
    QVLogFormatter formatter(QStringLiteral("en_US_POSIX"));
    const auto when = localTime(2024, 3, 3, 14, 5, 9, 42);

    EXPECT_EQ(formatter.formatLine(c.flag, when, QStringLiteral("hello")).toUtf8(),
              QByteArray(c.expectedUtf8));

    // The level is derived from the flag, and the formatter has to find the right tag from it. The
    // logger name and source location are filled in but must not show in the line.
    spdlog::details::log_msg msg(spdlog::source_loc{"f.cpp", 1, "fn"}, "QVLog", QVLog::levelForFlag(c.flag),
                                 "hello");
    // Replaces the time of construction, without which the bytes would differ on each run.
    msg.time = when;
    spdlog::memory_buf_t out;
    formatter.format(msg, out);
    EXPECT_EQ(QByteArray(out.data(), qsizetype(out.size())), QByteArray(c.expectedUtf8) + '\n');
}

// WARN and INFO are a letter shorter than the other tags and carry one more blank after the
// bracket.
INSTANTIATE_TEST_SUITE_P(
    EveryFlag, LogLineTest,
    ::testing::Values(
        LineCase{QVLogFlagError, "\xE2\x9D\x8C [ERROR] 03-03 14:05:09:042: hello"},
        LineCase{QVLogFlagWarning, "\xE2\x9A\xA0\xEF\xB8\x8F [WARN]  03-03 14:05:09:042: hello"},
        LineCase{QVLogFlagInfo, "\xE2\x9C\x85 [INFO]  03-03 14:05:09:042: hello"},
        LineCase{QVLogFlagDebug,
                 "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB [DEBUG] 03-03 14:05:09:042: hello"},
        LineCase{QVLogFlagVerbose, "\xF0\x9F\x8C\x80 [VBOSE] 03-03 14:05:09:042: hello"}),
    flagName);

TEST(LogLevel, SettersStoreTheMasks)
{
    // Each step adds the next flag's bit to the ones before: 1, 1+2=3, 3+4=7, 7+8=15, 15+16=31.
    const std::pair<void (*)(), std::uint64_t> setters[] = {{&QVLog::logLevelOff, 0},
                                                            {&QVLog::logLevelError, 1},
                                                            {&QVLog::logLevelWarning, 3},
                                                            {&QVLog::logLevelInfo, 7},
                                                            {&QVLog::logLevelDebug, 15},
                                                            {&QVLog::logLevelVerbose, 31},
                                                            {&QVLog::logLevelAll, ~std::uint64_t(0)}};
    for (const auto &[setter, mask] : setters) {
        setter();
        EXPECT_EQ(ddLogLevel.load(), mask);
    }
    QVLog::logLevelOff();
}

TEST(LogLevel, ArgumentsOfAClearFlagAreNeverEvaluated)
{
    // Counts the calls of argument. An ordinary function would evaluate its arguments before it
    // could look at the level.
    int evaluated = 0;
    auto argument = [&] { return ++evaluated; };

    QVLog::logLevelOff();
    QVLogError("{}", argument());
    QVLogVerbose("{}", argument());
    EXPECT_EQ(evaluated, 0);

    QVLog::logLevelWarning();
    QVLogInfo("{}", argument());
    QVLogDebug("{}", argument());
    EXPECT_EQ(evaluated, 0);
    QVLogWarn("{}", argument());
    QVLogError("{}", argument());
    // The warning mask is 3, which holds both the error and the warning bit, so each of the last
    // two statements ran its argument once.
    EXPECT_EQ(evaluated, 2);
    QVLog::logLevelOff();
}

} // namespace
