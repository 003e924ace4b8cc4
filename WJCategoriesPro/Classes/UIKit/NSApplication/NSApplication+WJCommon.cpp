/*
 * Looks up the user's standard folders through Qt, adds up the sizes of their direct entries and
 * turns the total into readable text. The URL functions wrap the matching path functions, so both
 * forms name the same place. Separately, the bundle accessors read single strings from a table
 * that is built from configuration macros unless the caller passes another one.
 */
#include "UIKit/NSApplication/NSApplication+WJCommon.h"

#include "WJBundleInfo.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

QString location(QStandardPaths::StandardLocation which)
{
    return QStandardPaths::writableLocation(which);
}

std::optional<QString> infoValue(const QVariantMap &info, const QString &key)
{
    // A missing key gives an invalid QVariant, so absent and non-string values both end as
    // nullopt; nothing is converted. An empty string is still returned as a value.
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

QString wj_documentPath()
{
    return location(QStandardPaths::DocumentsLocation);
}

QUrl wj_documentURL()
{
    return QUrl::fromLocalFile(wj_documentPath());
}

QString wj_libraryPath()
{
    return location(QStandardPaths::GenericDataLocation);
}

QUrl wj_libraryURL()
{
    return QUrl::fromLocalFile(wj_libraryPath());
}

QString wj_cachePath()
{
    return location(QStandardPaths::GenericCacheLocation);
}

QUrl wj_cacheURL()
{
    return QUrl::fromLocalFile(wj_cachePath());
}

std::uint64_t wj_sizeOfFolder(const QString &folderPath)
{
    const QDir folder(folderPath);
    std::uint64_t total = 0;
    // Hidden and System bring in dot files and special entries such as sockets and broken links.
    // "." and ".." must stay out, or the folder itself and its parent would be counted.
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        struct stat entry;
        // lstat measures a link rather than its target. An entry that cannot be examined, for
        // instance because it vanished after the listing, adds nothing.
        if (::lstat(QFile::encodeName(folder.filePath(name)).constData(), &entry) == 0)
            total += std::uint64_t(entry.st_size);
    }
    return total;
}

QString byteCountString(std::uint64_t bytes)
{
    if (bytes == 0)
        return u"Zero KB"_s;
    if (bytes == 1)
        return u"1 byte"_s;
    if (bytes < 1000)
        return u"%1 bytes"_s.arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    // The limit is 999.5 rather than 1000 so that rounding cannot print "1000 KB": 999500 bytes
    // become 999.5, then 0.9995 in the next unit, shown as "1 MB".
    while (value >= 999.5 && unit < 5) {
        value /= 1000.0;
        ++unit;
    }
    // Kilobytes show whole numbers, megabytes one decimal, larger units two.
    const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    QString number = QLocale::c().toString(value, 'f', decimals);
    // Only zeros after a decimal point are dropped: "1.50" becomes "1.5" and "2.00" becomes "2",
    // while the whole number "120" keeps its zero.
    if (number.contains(u'.')) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QString::fromLatin1(units[unit]);
}

QString wj_applicationSize()
{
    // Raw byte counts are added before formatting, so rounding happens once.
    return byteCountString(wj_sizeOfFolder(wj_documentPath()) + wj_sizeOfFolder(wj_libraryPath()) +
                           wj_sizeOfFolder(wj_cachePath()));
}

QVariantMap mainBundleInfo()
{
    // QStringLiteral needs each macro to expand to a string literal at compile time.
    return {
        {u"CFBundleName"_s, QStringLiteral(WJ_BUNDLE_NAME)},
        {u"CFBundleIdentifier"_s, QStringLiteral(WJ_BUNDLE_ID)},
        {u"CFBundleShortVersionString"_s, QStringLiteral(WJ_BUNDLE_SHORT_VERSION)},
        {u"CFBundleVersion"_s, QStringLiteral(WJ_BUNDLE_VERSION)},
    };
}

std::optional<QString> wj_appBundleName(const QVariantMap &info)
{
    return infoValue(info, u"CFBundleName"_s);
}

std::optional<QString> wj_appBundleID(const QVariantMap &info)
{
    return infoValue(info, u"CFBundleIdentifier"_s);
}

std::optional<QString> wj_appVersion(const QVariantMap &info)
{
    return infoValue(info, u"CFBundleShortVersionString"_s);
}

std::optional<QString> wj_appBuildVersion(const QVariantMap &info)
{
    return infoValue(info, u"CFBundleVersion"_s);
}

} // namespace WJ
