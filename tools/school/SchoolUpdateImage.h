// The stand-in school's update offers: the version answer for an installed version, and update
// images made as squashfs images with squashfs-tools.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>

namespace school {

// The offer as the version service gives it to a client of that version: the offer when it names a
// newer version (or is forced), else nothing (null objData).
QJsonValue newestVersionFor(const QJsonValue &offer, const QString &installedVersion);

// A squashfs image holding the files (relative path -> contents), made by mksquashfs; none with
// error set when the tool is missing or fails.
std::optional<QByteArray> makeUpdateImage(const QMap<QString, QByteArray> &files, QString *error = nullptr);

} // namespace school
