// Collects the log lines written while it lives.
#pragma once

#include "QtPrinters.h"
#include "QVLog.h"

#include <QStringList>
#include <spdlog/sinks/ringbuffer_sink.h>

// Captures must not overlap: the end of one removes all loggers and turns logging off, also for
// another that is still alive.
class LogCapture
{
public:
    // Once `lines` messages are held, each new one pushes out the oldest: with 256, the 257th
    // replaces the first.
    explicit LogCapture(std::size_t lines = 256)
        : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(lines))
    {
        QVLog::logLevelAll();
        QVLog::addLogger(m_sink);
    }
    ~LogCapture()
    {
        QVLog::flush();
        QVLog::removeAllLoggers();
        QVLog::logLevelOff();
    }
    // The messages so far, without the line prefix.
    QStringList messages()
    {
        QVLog::flush();
        QStringList out;
        for (const auto &message : m_sink->last_raw())
            out.append(QString::fromUtf8(message.payload.data(), qsizetype(message.payload.size())));
        return out;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};
