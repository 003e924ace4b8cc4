// Daily log files: "macOS_yyyyMMdd.log" in the per-user log folder, rolled by age and size, at most a
// given number kept.
#pragma once

#include <spdlog/sinks/base_sink.h>

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

using QVLogClock = std::function<std::chrono::system_clock::time_point()>;

/// Names, recognises and lists the log files of one folder. Any thread.
class QVFileManagerDefault
{
public:
    explicit QVFileManagerDefault(QString logsDirectory, QVLogClock clock = {});

    QString logsDirectory() const { return folder; }

    /// "macOS_" + today's date as "yyyyMMdd" + ".log"; a second file of the same day gets "-1", "-2", ...
    /// before ".log", so that a size roll never reuses the first file's name.
    QString newLogFileName() const;
    /// True for the names this manager gives, of any day, so that retention prunes earlier days too.
    static bool isLogFile(const QString &fileName);
    /// Paths of the folder's log files, newest first.
    QStringList sortedLogFilePaths() const;

    std::chrono::system_clock::time_point now() const;
    /// Today's date as "yyyyMMdd", in the local calendar.
    QString today() const;

    /// The user's log folder: the XDG state folder, then the bundle name, then "Logs".
    static QString defaultLogsDirectory();
    /// The "Logs" folder among the application's resources.
    static QString fallbackLogsDirectory();
    /// The first of the two that exists (after creating it) as a writable folder; empty when neither does.
    static QString chooseLogsDirectory(const QString &primary, const QString &fallback);

private:
    QString folder;
    QVLogClock clock;
};

/// The rolling file logger. Lines arrive on the logging thread; the settings are made before the logger is
/// added.
class QVFileLogger final : public spdlog::sinks::base_sink<std::mutex>
{
public:
    /// Bound to the default log folder, or its fallback.
    QVFileLogger();
    explicit QVFileLogger(QVFileManagerDefault manager);
    ~QVFileLogger() override;

    void setRollingFrequency(std::chrono::seconds seconds);
    void setMaximumFileSize(std::uint64_t bytes);
    void setMaximumNumberOfLogFiles(int count);

    const QVFileManagerDefault &logFileManager() const { return manager; }
    /// The path of the file being written (it is opened now when none is); empty without a usable folder.
    QString currentLogFilePath();

    /// The descriptor of the newest logger's open file, for the crash report; -1 when none is open.
    static int crashReportDescriptor();

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override;
    void flush_() override;

private:
    bool ensureFile(std::size_t nextLineSize);
    bool openFile(const QString &path, bool reuse);
    void closeFile();
    void pruneOldFiles();

    QVFileManagerDefault manager;
    std::chrono::seconds rollingFrequency{86400};
    std::uint64_t maximumFileSize = 209715200;
    int maximumNumberOfLogFiles = 7;

    QString currentPath;
    int fd = -1;
    std::uint64_t currentSize = 0;
    std::chrono::system_clock::time_point openedAt;
};
