// The line formatter of the day file: tag, blank, "MM-dd HH:mm:ss:SSS", ": ", message.
#pragma once

#include "QVLogTime.h"

#include <spdlog/formatter.h>

#include <QString>

#include <chrono>
#include <cstdint>

/// Stateless in meaning; it caches the last formatted time. Runs on the logging thread; each sink owns a
/// clone, so no two threads share one.
class QVLogFormatter final : public spdlog::formatter
{
public:
    /// An empty locale name means the user's current locale.
    explicit QVLogFormatter(const QString &localeName = QString());

    /// The tag of a message flag, exactly as the line shows it.
    static QString tagForFlag(std::uint64_t flag);

    /// The whole line for one message, without a line break.
    QString formatLine(std::uint64_t flag, std::chrono::system_clock::time_point when,
                       const QString &message) const;

    void format(const spdlog::details::log_msg &msg, spdlog::memory_buf_t &dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    QString localeName;
    QVLogTime time;
    std::int64_t cachedMs = -1;
    QByteArray cachedTime;
};
