/*
 * Measures and deletes the files behind the storage page. Sizes come from a recursive walk that
 * counts a link as itself, and the deleting functions check the folder they are given before
 * touching anything. The functions keep no state between calls, and a failed deletion is not
 * reported as an error.
 */
#include "Corvalo/Setting/Pages/QVStorageCleaner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace QVStorageCleaner {

namespace {

// The entries directly in a folder, links included as themselves, never followed.
QFileInfoList entriesOf(const QString &folder)
{
    // Hidden and System bring in dot files and broken links, which would otherwise be neither
    // counted nor deleted.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool isRealFolder(const QFileInfo &info)
{
    // isDir() follows links and is true for a link to a folder, so the second test keeps the
    // recursion from leaving the tree.
    return info.isDir() && !info.isSymLink();
}

void removeEntry(const QFileInfo &info)
{
    if (isRealFolder(info))
        QDir(info.filePath()).removeRecursively();
    else
        QFile::remove(info.filePath());
}

} // namespace

quint64 fileSizeAtPath(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return quint64(status.st_size);
}

quint64 folderSizeAtPath(const QString &folder, const QString &excludePath)
{
    quint64 total = 0;
    for (const QFileInfo &info : entriesOf(folder)) {
        // Compared as text, so the path must be spelled as the folder plus the entry's name. An
        // empty one excludes nothing.
        if (info.filePath() == excludePath)
            continue;
        total += isRealFolder(info) ? folderSizeAtPath(info.filePath(), excludePath)
                                    : fileSizeAtPath(info.filePath());
    }
    return total;
}

bool isLogsFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    const QFileInfo info(folder);
    const QString clean = QDir::cleanPath(folder);
    // A trailing slash leaves fileName() empty, so "/x/Logs/" is refused; so is a link or a
    // missing folder.
    return clean != u"/"_s && info.fileName() == u"Logs"_s && isRealFolder(info);
}

void deleteLogFile(const QString &folder, const QString &excludePath)
{
    if (!isLogsFolder(folder))
        return;
    for (const QFileInfo &info : entriesOf(folder))
        if (info.filePath() != excludePath)
            removeEntry(info);
}

qint64 compareTimeForDaysWithStartTime(const QDateTime &start, const QDateTime &end)
{
    return start.secsTo(end) / 86400;
}

QDateTime recordingDate(const QString &fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    if (base.size() < 24)
        return {};
    // With a base name of 30 characters, the date is read from indexes 6 to 15.
    const QDate date = QDate::fromString(base.mid(base.size() - 24, 10), u"yyyy-MM-dd"_s);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

int clearRecordings(const QString &recordingsFolder, const QDateTime &now)
{
    if (recordingsFolder.isEmpty() || !QDir::isAbsolutePath(recordingsFolder) ||
        QDir::cleanPath(recordingsFolder) == u"/"_s)
        return 0;
    int deleted = 0;
    QDirIterator entries(recordingsFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo info(entries.next());
        if (info.isSymLink() || info.suffix() != u"mp4"_s)
            continue;
        const QDateTime date = recordingDate(info.fileName());
        // Dates count from midnight: a recording of the 1st is one day old until the 2nd ends and
        // is deleted from the 3rd.
        if (date.isValid() && compareTimeForDaysWithStartTime(date, now) > 1 &&
            QFile::remove(info.filePath()))
            ++deleted;
    }
    return deleted;
}

} // namespace QVStorageCleaner
