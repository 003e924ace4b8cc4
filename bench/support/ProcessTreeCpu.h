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

// The parent of a process; nothing for a process that has gone.
inline std::optional<qint64> parentOf(qint64 pid)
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
    if (fields.size() < 2)
        return std::nullopt;
    return fields.at(1).toLongLong();
}

// The time the threads of a process have run, in nanoseconds (the scheduler's own count, finer than
// the clock ticks of /proc/<pid>/stat).
inline double runNanoseconds(qint64 pid)
{
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return total;
}

inline double processTreeCpuSeconds(qint64 root = getpid())
{
    QHash<qint64, qint64> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        if (const auto parent = parentOf(pid))
            parents.insert(pid, *parent);
    }
    const auto below = [&](qint64 pid) {
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            if (pid == root)
                return true;
            pid = parents.value(pid);
        }
        return false;
    };
    double nanoseconds = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
        if (below(it.key()))
            nanoseconds += runNanoseconds(it.key());
    return nanoseconds / 1e9;
}

} // namespace CorvaloBench
