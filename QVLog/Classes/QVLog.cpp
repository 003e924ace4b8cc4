#include "QVLog.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/syslog_sink.h>

#include <condition_variable>
#include <limits>
#include <mutex>

std::atomic<std::uint64_t> ddLogLevel{0};

namespace {

// Fans every line out to the added sinks and counts the flushes that reach it, so that flush() can wait
// for the asynchronous queue to drain up to its own request.
class FanOutSink final : public spdlog::sinks::dist_sink<std::mutex>
{
public:
    std::uint64_t flushCount()
    {
        std::lock_guard lock(countMutex);
        return flushes;
    }

    bool waitForFlushAfter(std::uint64_t count, int timeoutMs)
    {
        std::unique_lock lock(countMutex);
        return flushed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return flushes > count; });
    }

protected:
    void flush_() override
    {
        dist_sink::flush_();
        {
            std::lock_guard lock(countMutex);
            ++flushes;
        }
        flushed.notify_all();
    }

private:
    std::mutex countMutex;
    std::condition_variable flushed;
    std::uint64_t flushes = 0;
};

struct LoggerState
{
    // Each queued line is a few hundred bytes made up front: a short queue keeps that off the start,
    // and a burst longer than it waits for the writer.
    static constexpr std::size_t kQueuedLines = 1024;

    LoggerState()
        : pool(std::make_shared<spdlog::details::thread_pool>(kQueuedLines, 1)),
          fanOut(std::make_shared<FanOutSink>()),
          logger(std::make_shared<spdlog::async_logger>("QVLog", fanOut, pool,
                                                        spdlog::async_overflow_policy::block))
    {
        // The mask decides what is written; the framework passes everything it is handed.
        logger->set_level(spdlog::level::trace);
        fanOut->set_level(spdlog::level::trace);
    }

    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<FanOutSink> fanOut;
    std::shared_ptr<spdlog::async_logger> logger;
};

LoggerState &state()
{
    static LoggerState instance;
    return instance;
}

} // namespace

void QVLog::logLevelOff()
{
    ddLogLevel = 0;
}
void QVLog::logLevelError()
{
    ddLogLevel = 1;
}
void QVLog::logLevelWarning()
{
    ddLogLevel = 3;
}
void QVLog::logLevelInfo()
{
    ddLogLevel = 7;
}
void QVLog::logLevelDebug()
{
    ddLogLevel = 15;
}
void QVLog::logLevelVerbose()
{
    ddLogLevel = 31;
}
void QVLog::logLevelAll()
{
    ddLogLevel = std::numeric_limits<std::uint64_t>::max();
}

spdlog::logger &QVLog::logger()
{
    return *state().logger;
}

void QVLog::addLogger(std::shared_ptr<spdlog::sinks::sink> sink)
{
    sink->set_level(spdlog::level::trace);
    state().fanOut->add_sink(std::move(sink));
}

void QVLog::removeAllLoggers()
{
    flush();
    state().fanOut->set_sinks({});
}

std::shared_ptr<spdlog::sinks::sink> QVLog::makeOSLogger()
{
    return std::make_shared<spdlog::sinks::syslog_sink_mt>(std::string(), LOG_PID, LOG_USER, true);
}

bool QVLog::flush(int timeoutMs)
{
    LoggerState &s = state();
    const std::uint64_t before = s.fanOut->flushCount();
    s.logger->flush();
    return s.fanOut->waitForFlushAfter(before, timeoutMs);
}

spdlog::level::level_enum QVLog::levelForFlag(std::uint64_t flag)
{
    switch (flag) {
    case QVLogFlagError:
        return spdlog::level::err;
    case QVLogFlagWarning:
        return spdlog::level::warn;
    case QVLogFlagInfo:
        return spdlog::level::info;
    case QVLogFlagDebug:
        return spdlog::level::debug;
    default:
        return spdlog::level::trace;
    }
}

std::uint64_t QVLog::flagForLevel(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err:
        return QVLogFlagError;
    case spdlog::level::warn:
        return QVLogFlagWarning;
    case spdlog::level::info:
        return QVLogFlagInfo;
    case spdlog::level::debug:
        return QVLogFlagDebug;
    default:
        return QVLogFlagVerbose;
    }
}
