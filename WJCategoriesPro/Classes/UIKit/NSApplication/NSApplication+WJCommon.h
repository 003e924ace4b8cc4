// The user's folders (XDG), their sizes, and the application's bundle values.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace WJ {

// Any thread.

/// The user's documents folder.
QString wj_documentPath();
QUrl wj_documentURL();
/// The user's data folder (XDG data home), standing for the library folder.
QString wj_libraryPath();
QUrl wj_libraryURL();
/// The user's generic caches folder (XDG cache home); callers add their own subfolder.
QString wj_cachePath();
QUrl wj_cacheURL();

/// The sum of the sizes of the folder's direct entries, as the file system reports each entry
/// itself (a subfolder adds its own entry's size, not its contents; a link its own size).
/// 0 when the folder is empty or cannot be listed.
std::uint64_t wj_sizeOfFolder(const QString &folderPath);
/// The three folders' sizes added together, as byte-count text in decimal units.
QString wj_applicationSize();
/// Byte counts the way file sizes are shown: "Zero KB", "1 byte", "999 bytes", "12 KB", "1.2 MB",
/// "1.23 GB" (a kilobyte is 1000 bytes).
QString byteCountString(std::uint64_t bytes);

/// The application's information table, fixed when the project is configured.
QVariantMap mainBundleInfo();
/// "CFBundleName", "CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion" of the
/// table; nullopt when absent.
std::optional<QString> wj_appBundleName(const QVariantMap &info = mainBundleInfo());
std::optional<QString> wj_appBundleID(const QVariantMap &info = mainBundleInfo());
std::optional<QString> wj_appVersion(const QVariantMap &info = mainBundleInfo());
std::optional<QString> wj_appBuildVersion(const QVariantMap &info = mainBundleInfo());

} // namespace WJ
