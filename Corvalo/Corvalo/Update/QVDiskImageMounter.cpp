/*
 * Mounts an image by running a command-line tool as a child process and hands the mount point or
 * an error to a callback. mount() creates a new folder, fills the placeholders into the arguments
 * and starts the tool; the process signals then decide the outcome. A failed run removes the
 * folder, while a successful one leaves it to the caller.
 */
#include "QVDiskImageMounter.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

QVDiskImageMounter::Tool QVDiskImageMounter::Tool::fromConfig()
{
    Tool tool{u"squashfuse"_s, {u"{image}"_s, u"{mountPoint}"_s}};
    const QJsonObject configured = QVConfig::current()->value(u"diskImageMount"_s).toObject();
    // The configured arguments count only together with a program. They replace the default ones
    // entirely, so a program without arguments runs with none.
    if (configured.value(u"program"_s).isString()) {
        tool.program = configured.value(u"program"_s).toString();
        tool.arguments.clear();
        for (const QJsonValue &argument : configured.value(u"arguments"_s).toArray())
            tool.arguments.append(argument.toString());
    }
    return tool;
}

QVDiskImageMounter::QVDiskImageMounter(Tool tool, QString runtimeFolder, QObject *parent)
    : QObject(parent), m_tool(std::move(tool)), m_runtimeFolder(std::move(runtimeFolder))
{}

QString QVDiskImageMounter::runtimeFolder() const
{
    return m_runtimeFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                     : m_runtimeFolder;
}

QString QVDiskImageMounter::freshMountPoint() const
{
    const QDir folder(runtimeFolder());
    QString path;
    // The name is only checked, not reserved; the folder comes into being in mount().
    do {
        path = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    } while (QFileInfo::exists(path));
    return path;
}

void QVDiskImageMounter::mount(const QString &image, Completion completion)
{
    const QString mountPoint = freshMountPoint();
    // This failure calls completion before mount() returns, whereas the process outcomes come
    // through signals.
    if (!QDir().mkpath(mountPoint)) {
        completion(std::nullopt, u"无法创建挂载点 %1"_s.arg(mountPoint));
        return;
    }
    QFile::setPermissions(mountPoint, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList arguments;
    // Only an exact match is replaced: "{image}" becomes the path, but "x={image}" stays as it is.
    // Arguments go to the tool as a list without a shell, so spaces in a path need no quoting.
    for (const QString &argument : m_tool.arguments)
        arguments.append(argument == u"{image}"_s        ? image
                         : argument == u"{mountPoint}"_s ? mountPoint
                                                         : argument);

    auto *process = new QProcess(this);
    // Error output is merged in so that the tool's own message reaches the failure text.
    process->setProcessChannelMode(QProcess::MergedChannels);
    const auto failed = [mountPoint](const QString &why, const Completion &done) {
        // rmdir removes only an empty folder, so it cannot delete files inside.
        QDir().rmdir(mountPoint);
        done(std::nullopt, why);
    };
    // A process that fails to start never emits finished, so that case is reported here. Other
    // errors such as a crash are left to finished, which keeps completion from running twice.
    connect(process, &QProcess::errorOccurred, this,
            [process, failed, completion](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                failed(process->errorString(), completion);
                process->deleteLater();
            });
    connect(process, &QProcess::finished, this,
            [process, failed, completion, mountPoint](int exitCode, QProcess::ExitStatus status) {
                const QString output = QString::fromUtf8(process->readAll()).trimmed();
                process->deleteLater();
                if (status != QProcess::NormalExit || exitCode != 0) {
                    failed(u"%1 (%2)"_s.arg(output).arg(exitCode), completion);
                    return;
                }
                // Success is the tool's exit with 0, so the tool must return while the mount stays
                // up; one that remains in the foreground delays this call until it ends.
                completion(mountPoint, QString());
            });
    process->start(m_tool.program, arguments, QIODevice::ReadOnly);
}
