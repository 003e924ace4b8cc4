/*
 * Writes formatted log lines to one file per day or part of a day, and starts a new file when the
 * current one is too old or would grow too large. Each line passes through ensureFile(), which
 * opens, reuses or rolls the file, and each opening also prunes old files. spdlog calls sink_it_()
 * and flush_() with mutex_ held, and the setters take the same lock, so the private helpers expect
 * it to be held already. The descriptor opened last is also published process-wide through an
 * atomic.
 */
#include "QVFileLogger.h"

#include "QVLogTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds -1 while no descriptor is published; it is shared by all loggers of the process.
std::atomic<int> newestDescriptor{-1};

// One date formatter serves the whole process; ICU formatters are not thread-safe.
QString formatFileDate(std::chrono::system_clock::time_point when)
{
    static std::mutex mutex;
    static QVLogTime formatter(QStringLiteral("yyyyMMdd"), QStringLiteral("en_US_POSIX"));
    std::lock_guard lock(mutex);
    return formatter.format(when);
}

// Accepts a day of eight digits with an optional number. Files with other names in the folder are
// not listed, so pruning leaves them alone.
const QRegularExpression &logFileNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^macOS_(\\d{8})(?:-(\\d+))?\\.log$"));
    return pattern;
}

// Orders names by day, then by the number of the day's file.
std::pair<QString, int> sortKey(const QString &fileName)
{
    // A name without a number yields 0 and so comes before -1. Comparing numbers, not text, puts
    // -10 after -2.
    const QRegularExpressionMatch match = logFileNamePattern().match(fileName);
    return {match.captured(1), match.captured(2).toInt()};
}

bool isWritableFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isDir() && info.isWritable();
}

// With an empty name the joined path would be "/Logs", which filePath() treats as absolute, so the
// state folder would be lost.
QString bundleName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Corvalo") : name;
}

// write() may accept only part of the data: if 60 of 100 bytes are taken, the next round offers
// the other 40. A call interrupted by a signal is repeated.
bool writeAll(int descriptor, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

QVFileManagerDefault::QVFileManagerDefault(QString logsDirectory, QVLogClock clock)
    : folder(std::move(logsDirectory)),
      clock(clock ? std::move(clock) : QVLogClock([] { return std::chrono::system_clock::now(); }))
{}

std::chrono::system_clock::time_point QVFileManagerDefault::now() const
{
    return clock();
}

QString QVFileManagerDefault::today() const
{
    return formatFileDate(now());
}

// Takes the first free name: if macOS_20300105.log and macOS_20300105-1.log exist, the result ends
// in -2. Nothing is created here.
QString QVFileManagerDefault::newLogFileName() const
{
    const QString day = today();
    const QDir dir(folder);
    QString name = QStringLiteral("macOS_%1.log").arg(day);
    for (int number = 1; dir.exists(name); ++number)
        name = QStringLiteral("macOS_%1-%2.log").arg(day).arg(number);
    return name;
}

bool QVFileManagerDefault::isLogFile(const QString &fileName)
{
    return logFileNamePattern().match(fileName).hasMatch();
}

QStringList QVFileManagerDefault::sortedLogFilePaths() const
{
    QStringList names;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(names), &QVFileManagerDefault::isLogFile);
    // Newest first; reuse at start looks at the front of this list and pruning removes from its
    // end.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return sortKey(a) > sortKey(b); });
    QStringList paths;
    for (const QString &name : names)
        paths << QDir(folder).filePath(name);
    return paths;
}

QString QVFileManagerDefault::defaultLogsDirectory()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(bundleName() + QStringLiteral("/Logs"));
}

QString QVFileManagerDefault::fallbackLogsDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources/Logs"));
}

// The results of mkpath() are not needed, since the folder itself is tested afterwards. An empty
// result means that neither place is writable, and ensureFile() then refuses every line.
QString QVFileManagerDefault::chooseLogsDirectory(const QString &primary, const QString &fallback)
{
    if (!QFileInfo::exists(primary))
        QDir().mkpath(primary);
    if (isWritableFolder(primary))
        return primary;
    QDir().mkpath(fallback);
    return isWritableFolder(fallback) ? fallback : QString();
}

QVFileLogger::QVFileLogger()
    : QVFileLogger(QVFileManagerDefault(QVFileManagerDefault::chooseLogsDirectory(
          QVFileManagerDefault::defaultLogsDirectory(), QVFileManagerDefault::fallbackLogsDirectory())))
{}

QVFileLogger::QVFileLogger(QVFileManagerDefault manager) : manager(std::move(manager)) {}

QVFileLogger::~QVFileLogger()
{
    closeFile();
}

void QVFileLogger::setRollingFrequency(std::chrono::seconds seconds)
{
    std::lock_guard lock(mutex_);
    rollingFrequency = seconds;
}

void QVFileLogger::setMaximumFileSize(std::uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    maximumFileSize = bytes;
}

void QVFileLogger::setMaximumNumberOfLogFiles(int count)
{
    std::lock_guard lock(mutex_);
    maximumNumberOfLogFiles = count;
}

QString QVFileLogger::currentLogFilePath()
{
    std::lock_guard lock(mutex_);
    // May open or roll a file, so asking for the path can change it. If no file can be opened, the
    // path is empty.
    ensureFile(0);
    return currentPath;
}

int QVFileLogger::crashReportDescriptor()
{
    return newestDescriptor.load();
}

void QVFileLogger::sink_it_(const spdlog::details::log_msg &msg)
{
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    if (!ensureFile(line.size()))
        return;
    // The size is counted here, so that the file need not be examined for each line.
    if (writeAll(fd, line.data(), line.size()))
        currentSize += line.size();
}

void QVFileLogger::flush_()
{
    if (fd >= 0)
        ::fdatasync(fd);
}

bool QVFileLogger::ensureFile(std::size_t nextLineSize)
{
    if (manager.logsDirectory().isEmpty())
        return false;
    if (fd < 0) {
        // At start the newest file of today is reused while it has room and is young enough.
        const QStringList existing = manager.sortedLogFilePaths();
        // Stops after the day, so it fits both the day's first file and its numbered ones.
        const QString todays = QStringLiteral("macOS_%1").arg(manager.today());
        if (!existing.isEmpty() && QFileInfo(existing.first()).fileName().startsWith(todays) &&
            std::uint64_t(QFileInfo(existing.first()).size()) < maximumFileSize)
            return openFile(existing.first(), true);
        return openFile(QDir(manager.logsDirectory()).filePath(manager.newLogFileName()), false);
    }
    const bool tooOld = manager.now() - openedAt >= rollingFrequency;
    // With a limit of 1000, 800 + 200 still fits and 900 + 200 rolls. A line longer than the limit
    // goes into an empty file, which would otherwise be replaced without end.
    const bool tooLarge = currentSize > 0 && currentSize + nextLineSize > maximumFileSize;
    if (!tooOld && !tooLarge)
        return true;
    closeFile();
    return openFile(QDir(manager.logsDirectory()).filePath(manager.newLogFileName()), false);
}

bool QVFileLogger::openFile(const QString &path, bool reuse)
{
    // O_APPEND puts each write at the end of a reused file, and O_CLOEXEC keeps the descriptor out
    // of programs started later.
    fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    currentPath = path;
    const QFileInfo info(path);
    currentSize = std::uint64_t(info.size());
    openedAt = manager.now();
    // A reused file is as old as its creation, so restarting the program does not extend its
    // rolling period. Where no birth time is known, the moment of opening counts.
    if (reuse && info.birthTime().isValid())
        openedAt = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(info.birthTime().toMSecsSinceEpoch()));
    newestDescriptor.store(fd);
    // Must come after currentPath is set, because pruning spares that path.
    pruneOldFiles();
    return true;
}

void QVFileLogger::closeFile()
{
    if (fd < 0)
        return;
    int expected = fd;
    // Withdraws the descriptor only if it is still the published one, so a newer one from another
    // logger stays. This comes before close(), after which the system may give the number to
    // another file.
    newestDescriptor.compare_exchange_strong(expected, -1);
    ::close(fd);
    fd = -1;
    currentPath.clear();
    currentSize = 0;
}

void QVFileLogger::pruneOldFiles()
{
    if (maximumNumberOfLogFiles <= 0)
        return;
    const QStringList paths = manager.sortedLogFilePaths();
    // With a limit of 3 and five files, indexes 3 and 4 go, the two oldest. A limit of zero or
    // less keeps everything.
    for (qsizetype i = maximumNumberOfLogFiles; i < paths.size(); ++i) {
        if (paths.at(i) != currentPath)
            QFile::remove(paths.at(i));
    }
}
