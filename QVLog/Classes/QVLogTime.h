// Date patterns in the platform's pattern language (ICU), as the log line, the file name and the crash
// report write them.
#pragma once

#include <QString>

#include <chrono>
#include <memory>

/// Formats instants with one ICU pattern in one locale. Not thread-safe: one per thread or per owner.
class QVLogTime
{
public:
    /// An empty locale name means the user's current locale.
    explicit QVLogTime(const QString &pattern, const QString &localeName = QString());
    ~QVLogTime();
    QVLogTime(const QVLogTime &) = delete;
    QVLogTime &operator=(const QVLogTime &) = delete;

    QString format(std::chrono::system_clock::time_point when) const;
    bool isValid() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
