/*
 * Runs the disk image mounter with ordinary programs in place of a mount tool, so arguments,
 * folders and failures can be checked without mounting anything. Mount points lie in a temporary
 * folder that each test makes for itself, and mountWith turns the mounter's callback into a
 * returned value.
 */
#include "Corvalo/Update/QVDiskImageMounter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Result
{
    bool done = false;
    std::optional<QString> mountPoint;
    QString error;
};

// Turns the event loop until the callback has come, for ten seconds at most. After a timeout the
// expectation fails and the result has neither a mount point nor an error text.
Result mountWith(QVDiskImageMounter &mounter, const QString &image)
{
    Result result;
    mounter.mount(image, [&](const std::optional<QString> &mountPoint, const QString &error) {
        result = {true, mountPoint, error};
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.done; }, 10000));
    return result;
}

} // namespace

TEST(DiskImageMounter, AMountPointIsNewAndNeverReused)
{
    QTemporaryDir runtime;
    QVDiskImageMounter mounter({u"true"_s, {}}, runtime.path());
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString point = mounter.freshMountPoint();
        EXPECT_EQ(QFileInfo(point).absolutePath(), runtime.path());
        EXPECT_FALSE(QFileInfo::exists(point));
        // The mounter only names a path; making the folder takes that name, so the next round has
        // to yield another.
        ASSERT_TRUE(QDir().mkpath(point));
        EXPECT_FALSE(seen.contains(point));
        seen.insert(point);
    }
}

TEST(DiskImageMounter, TheToolGetsImageAndMountPointAsWholeArguments)
{
    QTemporaryDir runtime;
    // With sh -c the first word after the script becomes $0, here the record file, and "$@" holds
    // the rest: -o, the image and the mount point.
    const QString record = runtime.filePath(u"arguments"_s);
    // The tool writes one argument a line; a path with blanks and shell text stays one argument.
    QVDiskImageMounter mounter(
        {u"sh"_s,
         {u"-c"_s, u"printf '%s\\n' \"$@\" > \"$0\""_s, record, u"-o"_s, u"{image}"_s, u"{mountPoint}"_s}},
        runtime.path());
    // Put unquoted into a shell line, this name would split at the blank, end the command at the
    // semicolon and run id.
    const QString image = runtime.filePath(u"my image; $(id).sqfs"_s);
    const Result result = mountWith(mounter, image);
    ASSERT_TRUE(result.mountPoint) << result.error.toStdString();
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{u"-o"_s, image, *result.mountPoint}));
    EXPECT_TRUE(QFileInfo(*result.mountPoint).isDir());
    EXPECT_EQ(QFile::permissions(*result.mountPoint) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(DiskImageMounter, AFailingToolIsAFailureAndLeavesNoFolder)
{
    QTemporaryDir runtime;
    // Two kinds of failure: the first program starts and exits with a nonzero status, the second
    // cannot be started.
    for (const QString &program : {u"false"_s, u"/nonexistent/squashfuse"_s}) {
        QVDiskImageMounter mounter({program, {u"{image}"_s, u"{mountPoint}"_s}}, runtime.path());
        const Result result = mountWith(mounter, runtime.filePath(u"x.sqfs"_s));
        EXPECT_FALSE(result.mountPoint) << program.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_TRUE(QDir(runtime.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
}
