// The storage page's file work: sizes of folders, clearing old log files and old lesson
// recordings. It never follows a symbolic link and clears only the application's own folders.
#pragma once

#include <QDateTime>
#include <QString>

// Any thread.
namespace QVStorageCleaner {

// A file's size in bytes; 0 when it does not exist. A link counts as itself.
quint64 fileSizeAtPath(const QString &path);
// Bytes of every entry below the folder, recursively, leaving out the entry whose full path is
// `excludePath`; 0 when the folder does not exist.
quint64 folderSizeAtPath(const QString &folder, const QString &excludePath);

// Whether a folder may be cleared of log files: an absolute path, not the root, named "Logs".
bool isLogsFolder(const QString &folder);
// Deletes every entry below the logs folder except the excluded one; nothing for any other folder.
void deleteLogFile(const QString &folder, const QString &excludePath);

// Whole days from the first date to the second, the remainder dropped.
qint64 compareTimeForDaysWithStartTime(const QDateTime &start, const QDateTime &end);
// The date in a recording's name: the 10 characters that begin 24 before the end of its base
// name, as "yyyy-MM-dd"; invalid for a shorter or undated name.
QDateTime recordingDate(const QString &fileName);
// Deletes the "mp4" recordings below the folder dated two or more whole days before `now`;
// recordings without a date are kept. Answers how many were deleted.
int clearRecordings(const QString &recordingsFolder, const QDateTime &now);

} // namespace QVStorageCleaner
