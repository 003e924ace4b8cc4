// CPU time of this process and of every live process below it (Qt WebEngine's renderer and GPU
// processes, say), read from /proc, in seconds.
#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <optional>

#include <unistd.h>

namespace CorvaloBench {

struct ProcessTimes
{
    qint64 parent = 0;
    double cpuSeconds = 0; // user and system time
};

// The parent and CPU time of one process; nothing for a process that has gone.
inline std::optional<ProcessTimes> processTimes(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks: the fields count from its closing one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // From the state on: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime.
    if (fields.size() < 13)
        return std::nullopt;
    const double tick = double(sysconf(_SC_CLK_TCK));
    return ProcessTimes{fields.at(1).toLongLong(),
                        (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick};
}

inline double processTreeCpuSeconds(qint64 root = getpid())
{
    QHash<qint64, ProcessTimes> all;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        if (const auto times = processTimes(pid))
            all.insert(pid, *times);
    }
    const auto below = [&](qint64 pid) {
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            if (pid == root)
                return true;
            pid = all.value(pid).parent;
        }
        return false;
    };
    double seconds = 0;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (below(it.key()))
            seconds += it.value().cpuSeconds;
    return seconds;
}

} // namespace CorvaloBench
