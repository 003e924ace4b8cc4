/*
 * Decides whether a version offer applies to an installed version, and packs files into a squashfs
 * image by running mksquashfs on a temporary copy of them. The two jobs share no state. Packing
 * writes the tree, runs the tool, then reads the image back, and gives up at the first step that
 * reports a failure.
 */
#include "SchoolUpdateImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace school {
namespace {

// Dotted versions compared part by part as numbers, a missing part counting 0.
int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // value(i) gives an empty string past the end, which converts to 0, so 1.2 equals 1.2.0,
        // while 1.10 beats 1.9 because 10 > 9 as numbers.
        const qint64 x = left.value(i).toLongLong();
        const qint64 y = right.value(i).toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

QJsonValue newestVersionFor(const QJsonValue &offer, const QString &installedVersion)
{
    const QJsonObject record = offer.toObject();
    const QString version = record.value(QStringLiteral("version")).toString();
    if (version.isEmpty())
        return QJsonValue();
    // An updateType of 1 gives the offer even for an equal or older version; otherwise an equal
    // version gets null.
    const bool forced = record.value(QStringLiteral("updateType")).toInt() == 1;
    return forced || compareVersions(version, installedVersion) > 0 ? offer : QJsonValue();
}

std::optional<QByteArray> makeUpdateImage(const QMap<QString, QByteArray> &files, QString *error)
{
    QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("root"));
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = QDir(root).filePath(it.key());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(path);
            return std::nullopt;
        }
    }
    // With no files the loop makes no directory, and mksquashfs still needs a source.
    QDir().mkpath(root);
    const QString image = work.filePath(QStringLiteral("update.sqfs"));
    QProcess mksquashfs;
    mksquashfs.setProcessChannelMode(QProcess::MergedChannels);
    mksquashfs.start(QStringLiteral("mksquashfs"),
                     {root, image, QStringLiteral("-noappend"), QStringLiteral("-quiet"),
                      QStringLiteral("-no-progress"), QStringLiteral("-all-root")});
    // waitForFinished also returns false when the tool cannot start or runs past 60 seconds.
    if (!mksquashfs.waitForFinished(60000) || mksquashfs.exitStatus() != QProcess::NormalExit ||
        mksquashfs.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("mksquashfs: %1 %2")
                         .arg(mksquashfs.errorString(), QString::fromUtf8(mksquashfs.readAll()));
        return std::nullopt;
    }
    QFile result(image);
    if (!result.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no image was written");
        return std::nullopt;
    }
    // The bytes are read into memory here because the temporary directory goes when work is
    // destroyed.
    return result.readAll();
}

} // namespace school
