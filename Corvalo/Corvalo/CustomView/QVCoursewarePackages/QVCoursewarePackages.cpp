/*
 * Downloads a package, unpacks it and remembers it by file id, so that an id already unpacked or
 * on its way is not fetched again. An id passes from m_downloading to the app's zips on success
 * and merely leaves m_downloading on failure, which lets it be tried again. Page packages are
 * encrypted file by file after unpacking, and readSealed() undoes this with the same application
 * key.
 */
#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"

#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

namespace {

// Every regular file below folder, encrypted in place with the application key, one at a time.
bool sealFilesBelow(const QString &folder)
{
    const QString key = QVConfig::current()->appKey();
    // Hidden takes in files that QDir would otherwise leave out, and NoSymLinks keeps links from
    // being sealed in place of files.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray bytes;
        {
            // Closed at the end of this block, before the file is replaced below.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            bytes = file.readAll();
        }
        const std::optional<QByteArray> sealed = WJ::wj_encryptedWithAESUsingKey(bytes, key);
        // QSaveFile writes to a temporary file and replaces the original only in commit(), so a
        // failed write leaves the old bytes whole.
        QSaveFile out(path);
        if (!sealed || !out.open(QIODevice::WriteOnly) || out.write(*sealed) != sealed->size() ||
            !out.commit()) {
            QVLogError("课件加密失败：{}", path);
            return false;
        }
    }
    return true;
}

} // namespace

// Only a reference to app is kept, so app must outlive this object.
QVCoursewarePackages::QVCoursewarePackages(QVApp &app, QObject *parent) : QObject(parent), m_app(app) {}

bool QVCoursewarePackages::isReady(const QString &fileID) const
{
    return m_app.zips().contains(fileID);
}

QString QVCoursewarePackages::cachesPath() const
{
    return m_app.cachesPath();
}

QVCoursewarePackages::Fetch QVCoursewarePackages::fetch(const QString &url, const QString &fileID, Kind kind,
                                                        Handlers handlers)
{
    // The file id names a folder that is replaced and read: one plain entry of the caches folder.
    if (WJ::wj_isEmpty(url) || WJ::wj_isEmpty(fileID) || !QVZipArchive::isPlainComponent(fileID))
        return Fetch::Refused;
    if (isReady(fileID))
        return Fetch::Ready;
    if (m_downloading.contains(fileID))
        return Fetch::Downloading;
    // Recorded before the download starts, because a download that fails at once runs the failure
    // callback inside this call and takes the id out again.
    m_downloading.append(fileID);
    if (handlers.starting)
        handlers.starting();
    // The object may be gone when the answer comes; downloaded and failed are then not called.
    QPointer<QVCoursewarePackages> self(this);
    QVNetwork::downWithURL(
        url, QString(),
        [progress = handlers.progress](qint64 done, qint64 total) {
            if (progress)
                progress(done, total);
        },
        [self, fileID, kind, downloaded = handlers.downloaded](const QString &archive) {
            if (!self)
                return;
            // Taken out before the caller's handler runs, so the handler may call fetch() for the
            // same id.
            self->m_downloading.removeAll(fileID);
            const bool ready = unpack(archive, QFileInfo(archive).absoluteDir().filePath(fileID), kind);
            if (ready)
                self->m_app.zips().append(fileID);
            if (downloaded)
                downloaded(ready);
        },
        [self, fileID, failed = handlers.failed](const std::optional<QVNetworkError> &error) {
            QVLogDebug("下载失败: {}", error ? error->localizedDescription : QString());
            if (!self)
                return;
            self->m_downloading.removeAll(fileID);
            if (failed)
                failed(error);
        });
    return Fetch::Started;
}

void QVCoursewarePackages::signedAddress(const QString &storeURL, std::function<void(const QString &)> done,
                                         std::function<void(const QVNetworkError &)> failed)
{
    // An address that is not a JSON string reaches done as an empty string, which fetch() refuses.
    QVNetwork::getZipURLWithFileStoreageURL(
        storeURL, [done](const QJsonValue &address) { done(address.toString()); },
        [failed](const QVNetworkError &error) { failed(error); });
}

bool QVCoursewarePackages::unpack(const QString &archive, const QString &folder, Kind kind)
{
    if (!QVZipArchive::unzipWithPath(archive, folder).ok)
        return false;
    if (kind == Kind::Page && !sealFilesBelow(folder)) {
        // Some files may be sealed already and others not, so the mixed folder is dropped whole.
        QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

std::optional<QByteArray> QVCoursewarePackages::readSealed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return WJ::wj_decryptedWithAESUsingKey(file.readAll(), QVConfig::current()->appKey());
}
