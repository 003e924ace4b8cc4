/*
 * Works out where caches and recordings live, and measures and clears them. Recordings sit in the
 * movies folder under app name, open id, channel and class, while caches sit in a folder named by
 * the bundle id. removableCacheEntries() decides what may go, and both getCachesSize() and
 * deleteCaches() rely on it, so the size follows the same rule as the deletion. The recording path
 * methods return an empty string when a part is unusable or the folder cannot be made.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The size of the entry itself, and for a real folder that of everything inside; links are not
// followed.
quint64 entrySize(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return quint64(st.st_size);
    // A folder's own size counts too: 4096 bytes for the folder plus one file of 100 bytes gives
    // 4196.
    quint64 total = quint64(st.st_size);
    const QDir dir(path);
    const auto names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        total += entrySize(dir.filePath(name));
    return total;
}

QString createdFolder(const QString &path)
{
    if (!QDir().mkpath(path)) {
        QVLogError("创建文件夹失败：{}", path);
        return {};
    }
    return path;
}

} // namespace

// Names that pass become single folders in paths that are created or removed recursively. An empty
// name or "." would mean the parent folder itself, and ".." or a slash would lead somewhere else.
bool QVApp::isPlainPathComponent(const QString &name)
{
    return !WJ::wj_isEmpty(name) && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

QString QVApp::cachesPath()
{
    if (m_cachesPath.isEmpty())
        m_cachesPath = QDir(m_setup.cachesRoot).filePath(appBundleID());
    return m_cachesPath;
}

QString QVApp::allLocalRecordVideoPath()
{
    const QString user = openID();
    if (!isPlainPathComponent(user))
        return {};
    return createdFolder(QDir(m_setup.moviesRoot).filePath(appBundleName() + u'/' + user));
}

QString QVApp::recordPath()
{
    const QString user = openID();
    const QString classID = m_channelInfo ? m_channelInfo->classID : QString();
    // Every part is checked before anything is created, so a missing class id leaves no partial
    // folder tree behind.
    for (const QString &part : {user, m_channelID, classID}) {
        if (!isPlainPathComponent(part))
            return {};
    }
    return createdFolder(QDir(m_setup.moviesRoot)
                             .filePath(appBundleName() + u'/' + user + u'/' + m_channelID + u'/' + classID));
}

QStringList QVApp::removableCacheEntries()
{
    const QDir dir(cachesPath());
    QStringList removable;
    const auto names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        // Only the name is examined, and case matters: "WebCache" and "a.plist" stay, while
        // "cache" is removable unless m_zips lists it.
        const bool kept =
            name.contains(u"Cache"_s) || QFileInfo(name).suffix() == u"plist"_s || m_zips.contains(name);
        if (!kept)
            removable << dir.filePath(name);
    }
    return removable;
}

quint64 QVApp::getCachesSize()
{
    quint64 total = 0;
    for (const QString &path : removableCacheEntries())
        total += entrySize(path);
    return total;
}

void QVApp::deleteCaches()
{
    // A failed removal is logged and the loop goes on, so one stubborn entry does not keep the
    // others.
    for (const QString &path : removableCacheEntries()) {
        const QFileInfo entry(path);
        // A link is removed as a file, so nothing outside the caches folder is touched.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir(path).removeRecursively())
                QVLogError("清除缓存失败：{}", u"could not remove the folder "_s + path);
            continue;
        }
        QFile file(path);
        if (!file.remove())
            QVLogError("清除缓存失败：{}", file.errorString());
    }
}

void QVApp::deleteLocalRecordVideo()
{
    const QString user = openID();
    if (!isPlainPathComponent(user))
        return;
    // Builds the path here because allLocalRecordVideoPath() would first create the folder that is
    // about to be removed.
    const QString path = QDir(m_setup.moviesRoot).filePath(appBundleName() + u'/' + user);
    QDir(path).removeRecursively();
}
