// The process-wide log level and the log statements of the application.
#pragma once

#include "QVLogQtFormatters.h"

#include <spdlog/logger.h>

#include <atomic>
#include <cstdint>
#include <memory>

/// The only level in the process: a mask of message flags. 0 until a setter runs.
/// Any thread reads it; it is written once at launch.
extern std::atomic<std::uint64_t> ddLogLevel;

/// Message flags, one per statement.
enum QVLogFlag : std::uint64_t {
    QVLogFlagError = 1,
    QVLogFlagWarning = 2,
    QVLogFlagInfo = 4,
    QVLogFlagDebug = 8,
    QVLogFlagVerbose = 16,
};

/// Level setters and the logger that every statement reaches.
class QVLog
{
public:
    QVLog() = delete;

    // Main thread, at launch.
    static void logLevelOff();
    static void logLevelError();
    static void logLevelWarning();
    static void logLevelInfo();
    static void logLevelDebug();
    static void logLevelVerbose();
    static void logLevelAll();

    // Any thread.
    static bool passes(std::uint64_t flag)
    {
        return (ddLogLevel.load(std::memory_order_relaxed) & flag) != 0;
    }

    /// The asynchronous logger behind every statement; it writes to the sinks added with addLogger().
    static spdlog::logger &logger();

    /// Adds a sink (the OS logger, the file logger). Any thread.
    static void addLogger(std::shared_ptr<spdlog::sinks::sink> sink);
    /// Removes every sink added so far (tests).
    static void removeAllLoggers();
    /// A sink that hands lines to the system log (journal or syslog).
    static std::shared_ptr<spdlog::sinks::sink> makeOSLogger();

    /// Returns once every statement made before the call has reached the sinks and they have flushed.
    static bool flush(int timeoutMs = 5000);

    /// Indented JSON text with sorted keys for a value that is valid JSON; Qt's own description otherwise.
    static QString describe(const QVariant &value);

    /// The same collection with the values of credentials ("password", "verifyCode", "token", "userToken",
    /// "aliyunToken", "yyToken", "sessionID", "salt", "Authorization", in any letter case) masked, at any
    /// depth: in nested maps (also maps of other types that convert to a QVariantMap), lists, and in
    /// text values with maskSecretsInText(). Any thread.
    static QVariantMap maskSecrets(const QVariantMap &parameters);
    static QJsonObject maskSecrets(const QJsonObject &parameters);
    /// Masks credentials in JSON text (also JSON text inside its string values), in query text
    /// ("a=1&token=x"), in JSON pairs inside other text and in "Authorization:" header lines. Text
    /// without a credential comes back unchanged.
    static QString maskSecretsInText(const QString &text);

    static spdlog::level::level_enum levelForFlag(std::uint64_t flag);
    static std::uint64_t flagForLevel(spdlog::level::level_enum level);

    template<typename... Args>
    static void write(std::uint64_t flag, const char *file, const char *function, int line,
                      fmt::format_string<Args...> format, Args &&...args)
    {
        logger().log(spdlog::source_loc{file, line, function}, levelForFlag(flag), format,
                     std::forward<Args>(args)...);
    }
};

// The flag is tested before any argument is evaluated or formatted.
#define QV_LOG_STATEMENT(flag, ...)                                                                          \
    do {                                                                                                     \
        if (QVLog::passes(flag))                                                                             \
            QVLog::write(flag, __FILE__, __func__, __LINE__, __VA_ARGS__);                                   \
    } while (false)

#define QVLogError(...) QV_LOG_STATEMENT(QVLogFlagError, __VA_ARGS__)
#define QVLogWarn(...) QV_LOG_STATEMENT(QVLogFlagWarning, __VA_ARGS__)
#define QVLogInfo(...) QV_LOG_STATEMENT(QVLogFlagInfo, __VA_ARGS__)
#define QVLogDebug(...) QV_LOG_STATEMENT(QVLogFlagDebug, __VA_ARGS__)
#define QVLogVerbose(...) QV_LOG_STATEMENT(QVLogFlagVerbose, __VA_ARGS__)
