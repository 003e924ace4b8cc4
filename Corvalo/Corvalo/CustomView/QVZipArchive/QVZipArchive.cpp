/*
 * Unpacks a zip in two passes over its central directory: the first adds up the sizes the entries
 * state, the second writes the accepted entries. unzipWithPath clears the folder, runs
 * unzipFileAtPath and then deletes the archive. In the second pass a name is decoded, checked as
 * text, checked for being a link and joined to the folder before its data is opened. A refused
 * entry is skipped and the run goes on, while a read or write failure ends it with an error.
 */
#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "QVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// General-purpose flag bit 11: the name is UTF-8.
constexpr uLong kUtf8Flag = 1u << 11;
constexpr int kMadeOnUnix = 3;
constexpr uLong kFileTypeMask = 0170000;
constexpr uLong kSymbolicLink = 0120000;
constexpr qsizetype kChunk = 64 * 1024;
// Well above any real courseware package.
constexpr qint64 kDefaultUnpackLimit = qint64(2) << 30;

// Lets a unique_ptr own the minizip handle, so the early returns of unzipFileAtPath close the
// archive too, before unzipWithPath deletes the file.
struct UnzCloser
{
    void operator()(void *file) const { unzClose(file); }
};

QString entryName(const QByteArray &raw, uLong flag)
{
    // Plain ASCII names come out the same on both branches.
    if (flag & kUtf8Flag)
        return QString::fromUtf8(raw);
    QStringDecoder decoder("GB18030");
    return decoder(raw);
}

bool isLinkEntry(const unz_file_info64 &info)
{
    // The high byte of version tells the host system, and on Unix the file mode sits in the upper
    // 16 bits of external_fa. With version 0x0314 and external_fa 0xA1FF0000 the host is 3 and the
    // mode 0120777, which the mask cuts to 0120000: a link.
    return (info.version >> 8) == kMadeOnUnix && ((info.external_fa >> 16) & kFileTypeMask) == kSymbolicLink;
}

// The sum of the sizes the entries state; nullopt for a damaged directory or a sum past 64 bits.
std::optional<quint64> statedTotal(void *zip)
{
    quint64 total = 0;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        // Compares with the room left instead of adding first, since an unsigned sum would wrap
        // around unnoticed.
        if (info.uncompressed_size > std::numeric_limits<quint64>::max() - total)
            return std::nullopt;
        total += info.uncompressed_size;
        status = unzGoToNextFile(zip);
    }
    // Any status other than UNZ_OK ends the loop, so the end of the list has to be told apart from
    // a read error that left entries uncounted.
    return status == UNZ_END_OF_LIST_OF_FILE ? std::optional<quint64>(total) : std::nullopt;
}

// Writes the current entry to target. minizip checks the CRC only when the data reaches the
// stated size, so the size and the CRC are checked here: an entry that ends early, runs long or
// does not match is refused.
bool writeEntry(void *zip, const unz_file_info64 &info, const QString &target, QByteArray &buffer)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    // QSaveFile puts the data under the target name only on commit(), so an entry that fails
    // halfway leaves no file there.
    QSaveFile out(target);
    bool written = out.open(QIODevice::WriteOnly);
    quint64 size = 0;
    uLong crc = crc32(0, nullptr, 0);
    int read = 0;
    while (written && (read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
        size += quint64(read);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()), uInt(read));
        // The size is tested before the write, so the chunk that runs past the stated size is not
        // written.
        written = size <= info.uncompressed_size && out.write(buffer.constData(), read) == read;
    }
    // Closed before the verdict, so the entry is also closed when writing failed. minizip reports
    // a CRC mismatch here.
    const int closed = unzCloseCurrentFile(zip);
    // If the file could not be opened, the loop never ran and read is still 0, so written has to
    // be tested as well. commit() stands last and runs only when the other checks hold.
    return written && read == 0 && closed == UNZ_OK && size == info.uncompressed_size && crc == info.crc &&
           out.commit();
}

} // namespace

qint64 QVZipArchive::unpackLimit()
{
    // A value below 1 gives the default. A value of 1e30 is cut to 9.0e18, which still fits a
    // qint64, so the cast stays defined.
    const double limit = QVConfig::current()->value(u"coursewareUnpackLimit"_s).toDouble(0);
    // A JSON number may lie beyond 64 bits.
    return limit >= 1 ? qint64(std::min(limit, 9.0e18)) : kDefaultUnpackLimit;
}

bool QVZipArchive::isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':') // a drive letter
        return false;
    const QStringList components = name.split(u'/');
    // Whole components are compared, so "a..b" passes while "a/../b" is refused.
    return !components.contains(u".."_s);
}

bool QVZipArchive::isPlainComponent(const QString &name)
{
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

std::optional<QString> QVZipArchive::pathInside(const QString &folder, const QString &relative)
{
    if (folder.isEmpty() || relative.isEmpty() || relative.contains(QChar(0)))
        return std::nullopt;
    const QString root = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(root + u'/' + relative);
    // The slash after root matters: "/c/f2/y.png" begins with "/c/f" but not with "/c/f/". It also
    // refuses the folder itself, as when relative is ".".
    if (!joined.startsWith(root + u'/'))
        return std::nullopt;
    return joined;
}

QVZipArchive::Result QVZipArchive::unzipFileAtPath(const QString &archive, const QString &folder)
{
    Result result;
    std::unique_ptr<void, UnzCloser> zip(unzOpen64(QFile::encodeName(archive).constData()));
    if (!zip) {
        result.error = u"not a zip archive"_s;
        return result;
    }
    // The central directory first: nothing is written for a package that states too much.
    const std::optional<quint64> stated = statedTotal(zip.get());
    if (!stated) {
        result.error = u"a damaged entry"_s;
        return result;
    }
    if (*stated > quint64(unpackLimit())) {
        result.error = u"the package states more than %1 bytes"_s.arg(unpackLimit());
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.error = u"the folder cannot be made"_s;
        return result;
    }
    // statedTotal() left the cursor at the end of the list, so the second pass has to go back to
    // the first entry.
    int status = unzGoToFirstFile(zip.get());
    QByteArray buffer(kChunk, Qt::Uninitialized);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        QByteArray raw(4096, Qt::Uninitialized);
        if (unzGetCurrentFileInfo64(zip.get(), &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr,
                                    0) != UNZ_OK) {
            result.error = u"a damaged entry"_s;
            return result;
        }
        // size_filename is the full length of the name even when the buffer held less, so the
        // smaller of the two is kept.
        raw.truncate(qsizetype(std::min<uLong>(info.size_filename, uLong(raw.size()))));
        const QString name = entryName(raw, info.flag);
        // pathInside() still matters after the name check: "." passes isSafeEntryName() but
        // resolves to the folder itself and is refused here.
        const std::optional<QString> target =
            isSafeEntryName(name) && !isLinkEntry(info) ? pathInside(folder, name) : std::nullopt;
        if (!target) {
            QVLogWarn("课件包条目被拒绝：{}", name);
            result.refused.append(name);
        } else if (name.endsWith(u'/')) {
            QDir().mkpath(*target);
        } else {
            // An archive may hold "web/a.js" without an entry for "web/", so the parent folder is
            // made here.
            if (!QDir().mkpath(QFileInfo(*target).absolutePath()) ||
                !writeEntry(zip.get(), info, *target, buffer)) {
                result.error = u"an entry cannot be read or written: "_s + name;
                return result;
            }
            // Cleaned to match the path written: "a//b.txt" is listed as "a/b.txt".
            result.files.append(QDir::cleanPath(name));
        }
        status = unzGoToNextFile(zip.get());
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        result.error = u"the archive ends early"_s;
        return result;
    }
    result.ok = true;
    return result;
}

QVZipArchive::Result QVZipArchive::unzipWithPath(const QString &archive, const QString &folder)
{
    // The link test comes first because exists() follows links: it would miss a dangling one, and
    // for the others the link itself is what has to go.
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    else if (QFileInfo::exists(folder))
        QDir(folder).removeRecursively();
    Result result = unzipFileAtPath(archive, folder);
    if (!QFile::remove(archive)) {
        QVLogWarn("ZIP包竟然无法移除？？？");
        // After the commit the path holds a single byte, so if the second removal fails too, what
        // remains is no longer a package.
        QSaveFile one(archive);
        if (one.open(QIODevice::WriteOnly)) {
            one.write(QByteArray(1, '\x01'));
            one.commit();
        }
        QFile::remove(archive);
    }
    // The files already listed in the result are gone with the folder, so callers must look at ok
    // before using them.
    if (!result.ok) {
        QVLogError("课件包解压失败：{} {}", archive, result.error);
        QDir(folder).removeRecursively();
    }
    return result;
}
