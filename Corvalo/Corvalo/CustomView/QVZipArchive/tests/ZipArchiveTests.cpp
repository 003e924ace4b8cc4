/*
 * Tests the unpacking by writing archives into a temporary tree, running unzipWithPath on them and
 * then looking at both the result and the files on disk. Ordinary packages come from the school
 * helpers, and archives whose headers state untrue sizes or CRCs come from rawzip. Listing the
 * whole tree afterwards shows stray files as well as an archive or folder left behind. One test
 * changes the current configuration and puts it back at its end. The name checks are also called
 * directly, without an archive.
 */
#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"

#include "CoursewarePackages.h"
#include "RawZip.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a temporary tree of its own, so no file carries over from one test to the next.
class ZipArchive : public ::testing::Test
{
protected:
    // Writes the archive into the caches folder of the temporary tree.
    QString archive(const QByteArray &bytes, const QString &name = u"pack.zip"_s)
    {
        QDir().mkpath(caches());
        const QString path = QDir(caches()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes reach the disk when file closes on return, before the caller unpacks the
        // archive.
        file.write(bytes);
        return path;
    }
    // Two levels below the temporary root, so an entry that climbs out by one or two folders would
    // still land where allFiles() sees it.
    QString caches() const { return m_dir.filePath(u"root/Caches"_s); }

    // Every file of the whole temporary tree, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        // System and Hidden are included so that dangling links and dot files count as leftovers
        // too.
        QDirIterator it(m_dir.path(), QDir::Files | QDir::System | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(m_dir.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QTemporaryDir m_dir;
};

TEST_F(ZipArchive, UnpacksNestedFoldersByteForByteAndRemovesTheArchive)
{
    const QList<school::ZipEntry> entries = school::pagePackage();
    const QString zip = archive(school::makeZip(entries));
    const QString folder = QDir(caches()).filePath(u"f1"_s);
    // Puts something old into the folder, so the test can tell replacing from merging.
    QDir().mkpath(folder + u"/stale"_s);
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.refused.isEmpty());
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/stale"_s)); // the folder is replaced
    for (const school::ZipEntry &entry : entries) {
        // Folder entries have no bytes to compare and are not listed in result.files.
        if (entry.name.endsWith('/'))
            continue;
        QFile file(QDir(folder).filePath(QString::fromUtf8(entry.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.name.constData();
        EXPECT_EQ(file.readAll(), entry.data) << entry.name.constData();
    }
    EXPECT_EQ(result.files.size(), 3);
}

// Refused entries do not fail the package: ok stays true, the four bad names are reported and the
// good file is still written.
TEST_F(ZipArchive, EscapingEntriesWriteNothingOutsideThePackage)
{
    const QString zip = archive(school::makeZip(school::escapingPackage()));
    const QString folder = QDir(caches()).filePath(u"f2"_s);
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.files, QStringList{u"ok.png"_s});
    EXPECT_EQ(result.refused.size(), 4);
    EXPECT_EQ(allFiles(), QStringList{u"root/Caches/f2/ok.png"_s});
    // This path lies outside the temporary tree, where allFiles() cannot see it, so it is checked
    // on its own.
    EXPECT_FALSE(QFile::exists(u"/tmp/corvalo-absolute.txt"_s));
}

TEST_F(ZipArchive, NamesWithoutTheUtf8FlagAreGb18030)
{
    const QString name = u"课件/第一页.png"_s;
    QStringEncoder gb("GB18030");
    const QByteArray gbName = gb(name);
    // One archive mixes both kinds of name, so the encoding has to be chosen for each entry and
    // not once for the package.
    const QString zip =
        archive(school::makeZip({{gbName, "page", false}, {u"说明.txt"_s.toUtf8(), "utf8", true}}));
    const QString folder = QDir(caches()).filePath(u"f3"_s);
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name)));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"说明.txt"_s)));
}

TEST_F(ZipArchive, DamagedArchivesFailAndLeaveNoFolder)
{
    QByteArray truncated = school::makeZip(school::pagePackage());
    // A zip ends with the record that locates its directory, so the half that is kept has lost it.
    truncated.truncate(truncated.size() / 2);
    QByteArray flipped = school::makeZip(school::pagePackage());
    flipped[60] = char(flipped[60] ^ 0x5a); // inside the first entry's compressed data
    // The last item is an empty file.
    const QList<QByteArray> damaged = {"PK\x03\x04 this is no archive", truncated, flipped, {}};
    // The rounds share one archive path and one folder, so each must leave both gone.
    for (const QByteArray &bytes : damaged) {
        const QString zip = archive(bytes);
        const QString folder = QDir(caches()).filePath(u"f4"_s);
        EXPECT_FALSE(QVZipArchive::unzipWithPath(zip, folder).ok) << bytes.size();
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(QFile::exists(zip));
    }
}

TEST_F(ZipArchive, EveryEntryMustBeReadToItsStatedSizeAndMatchItsCrc)
{
    const QByteArray page = "page bytes, page bytes, page bytes";
    struct Case
    {
        const char *what;
        rawzip::Entry entry;
        bool ok;
    };
    // Where no CRC is given, archive() works out the true one from the data, so in the fourth case
    // the size alone is wrong.
    const QList<Case> cases = {
        {"honest", {"a.txt", page}, true},
        {"honest, stored", {"a.txt", page, std::nullopt, std::nullopt, false}, true},
        // A complete 4-byte stream under a header that states 1,200 bytes: minizip stops early and
        // skips its own CRC check.
        {"ends before its size", {"a.txt", "abcd", 1200, 0x5db0f92e}, false},
        {"ends before its size, right CRC of 4 bytes", {"a.txt", "abcd", 1200, std::nullopt}, false},
        {"wrong CRC", {"a.txt", page, std::nullopt, 0x12345678}, false},
        {"stored, ends before its size", {"a.txt", "abcd", 1200, 0x5db0f92e, false}, false},
    };
    for (const Case &c : cases) {
        // A good entry comes first, so a failing case breaks off after a file was already written.
        // The empty tree below then proves that this file was removed along with the folder.
        const QString zip = archive(rawzip::archive({{"first.txt", "kept?"}, c.entry}));
        const QString folder = QDir(caches()).filePath(u"f5"_s);
        const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
        EXPECT_EQ(result.ok, c.ok) << c.what;
        if (c.ok) {
            QFile file(QDir(folder).filePath(u"a.txt"_s));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_EQ(file.readAll(), c.entry.data) << c.what;
            QDir(folder).removeRecursively();
        } else {
            EXPECT_TRUE(allFiles().isEmpty())
                << c.what << allFiles().join(u' ').toStdString(); // the archive gone too
        }
    }
}

TEST_F(ZipArchive, PackagesThatStateMoreThanTheConfiguredTotalAreRefusedBeforeAnythingIsWritten)
{
    // Kept so the configuration can be put back at the end, as other tests in the same process
    // read it through QVConfig::current().
    const std::shared_ptr<const QVConfig> shipped = QVConfig::current();
    EXPECT_EQ(QVZipArchive::unpackLimit(), qint64(2) << 30); // the default, without a setting
    // The new limit is 1,048,576 bytes, small enough to exceed with little data.
    QVConfig::setCurrent(
        std::make_shared<const QVConfig>(shipped->withValue(u"coursewareUnpackLimit"_s, 1 << 20)));
    EXPECT_EQ(QVZipArchive::unpackLimit(), 1 << 20);
    const QByteArray zeros(3 << 20, '\0'); // some 3 KB packed
    const QByteArray part(600 << 10, '\0');
    // The first package states 5 + 3,145,728 bytes. In the second, 614,400 fits but twice that is
    // 1,228,800. The last adds up to 17,179,869,180, which needs the 64-bit sum of statedTotal().
    const QList<QList<rawzip::Entry>> bombs = {
        {{"small.txt", "small"}, {"zeros.bin", zeros}},
        {{"one.bin", part}, {"two.bin", part}}, // each below the total, together above it
        // The sizes are 32-bit in the headers: four near 4 GiB must not wrap around to little.
        {{"a", "x", 0xffffffffu}, {"b", "x", 0xffffffffu}, {"c", "x", 0xffffffffu}, {"d", "x", 0xffffffffu}},
    };
    for (const QList<rawzip::Entry> &bomb : bombs) {
        const QByteArray bytes = rawzip::archive(bomb);
        // The archives themselves are far below the limit, so the refusal must come from the
        // stated sizes and not from the file size.
        EXPECT_LT(bytes.size(), 64 << 10);
        const QString folder = QDir(caches()).filePath(u"f6"_s);
        const QVZipArchive::Result result = QVZipArchive::unzipWithPath(archive(bytes), folder);
        EXPECT_FALSE(result.ok);
        // No folder was made, and the archive is deleted after a refusal too.
        EXPECT_TRUE(allFiles().isEmpty()) << allFiles().join(u' ').toStdString();
    }
    // Right at the total is still fine.
    const QString folder = QDir(caches()).filePath(u"f7"_s);
    // The entry states exactly 1,048,576 bytes, and the limit refuses only what is above it.
    EXPECT_TRUE(
        QVZipArchive::unzipWithPath(archive(rawzip::archive({{"one.bin", QByteArray(1 << 20, 'x')}})), folder)
            .ok);
    QVConfig::setCurrent(shipped);
}

TEST_F(ZipArchive, NameChecks)
{
    struct Case
    {
        QString name;
        bool entry;
        bool component;
    };
    // The two checks part on "web/js/a.js", which is a path but not one component, and on ".",
    // which has no ".." in it but names no entry of its own.
    const QList<Case> cases = {
        {u"a.png"_s, true, true},       {u"web/js/a.js"_s, true, false}, {u"../a"_s, false, false},
        {u"a/../../b"_s, false, false}, {u"/etc/x"_s, false, false},     {u"C:/x"_s, false, false},
        {u"a\\b"_s, false, false},      {u".."_s, false, false},         {u"."_s, true, false},
        {QString(), false, false},      {u"a..b"_s, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVZipArchive::isSafeEntryName(c.name), c.entry) << c.name.toStdString();
        EXPECT_EQ(QVZipArchive::isPlainComponent(c.name), c.component) << c.name.toStdString();
    }
    // pathInside() judges where the path ends up, so a ".." that stays within the folder is
    // accepted here, although isSafeEntryName() would refuse the name.
    EXPECT_EQ(QVZipArchive::pathInside(u"/c/f"_s, u"x/../y.png"_s), u"/c/f/y.png"_s);
    // This resolves to "/c/f2/y.png", a sibling folder whose path begins with the same letters.
    EXPECT_FALSE(QVZipArchive::pathInside(u"/c/f"_s, u"../f2/y.png"_s));
    // This resolves to the folder itself, which does not count as inside.
    EXPECT_FALSE(QVZipArchive::pathInside(u"/c/f"_s, u"."_s));
}

} // namespace
