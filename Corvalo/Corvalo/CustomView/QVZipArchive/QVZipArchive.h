// Courseware packages: zip archives unpacked into one folder by our own loop over minizip, with every
// entry name checked so that nothing lands outside that folder.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QVZipArchive
{
public:
    QVZipArchive() = delete;

    struct Result
    {
        bool ok = false;     // the archive was read to its end and every kept entry written
        QStringList files;   // the files written, relative to the folder
        QStringList refused; // entry names that were skipped: absolute, "..", "\", links
        QString error;
    };

    // Any thread. Unpacks archive into folder (made when missing). Names without the UTF-8 flag are
    // GB18030. A damaged archive, an entry that does not hold its stated size or CRC, and a package
    // whose entries state more than unpackLimit() fail; the folder then holds what came before.
    static Result unzipFileAtPath(const QString &archive, const QString &folder);

    // Main thread. What both courseware views do with a downloaded package: the folder is replaced
    // by the archive's contents, then the archive is deleted (overwritten with one byte first when it
    // cannot be deleted). A failed unpack removes the half-written folder.
    static Result unzipWithPath(const QString &archive, const QString &folder);

    // Any thread. The most bytes a package may unpack to: the setting "coursewareUnpackLimit" of the
    // configuration, 2 GiB when it has none.
    static qint64 unpackLimit();

    // Any thread. An entry name that stays inside its folder: relative, no "..", no backslash.
    static bool isSafeEntryName(const QString &name);
    // Any thread. A text that names one plain folder entry: not empty, ".", "..", nor with "/", "\" or NUL.
    static bool isPlainComponent(const QString &name);
    // Any thread. folder joined with relative when the result stays strictly inside folder.
    static std::optional<QString> pathInside(const QString &folder, const QString &relative);
};
