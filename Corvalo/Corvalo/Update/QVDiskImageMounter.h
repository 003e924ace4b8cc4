// Opens a downloaded update the Linux way: the disk image is a squashfs image, mounted read-only
// in user space at a fresh folder named by a new UUID under the user's runtime folder. The tool and
// its arguments come from the configuration ("diskImageMount"); nothing on the image is run.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Main thread: the tool runs as a child process and its end is reported there.
class QVDiskImageMounter : public QObject
{
    Q_OBJECT

public:
    // The tool and its arguments; an argument "{image}" or "{mountPoint}" is replaced whole.
    struct Tool
    {
        QString program;
        QStringList arguments;
        // squashfuse <image> <mount point>, or the configuration's "diskImageMount".
        static Tool fromConfig();
    };

    explicit QVDiskImageMounter(Tool tool, QString runtimeFolder = QString(), QObject *parent = nullptr);

    // The mount point on success; none when the folder could not be made, the tool did not start,
    // or it ended with a status other than 0 (error then says why). The empty folder of a failed
    // mount is removed.
    using Completion = std::function<void(const std::optional<QString> &mountPoint, const QString &error)>;
    void mount(const QString &image, Completion completion);

    // A folder below the runtime folder that does not exist yet, named by a new UUID.
    QString freshMountPoint() const;
    QString runtimeFolder() const;

private:
    Tool m_tool;
    QString m_runtimeFolder;
};
