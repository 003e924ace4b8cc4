#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"

#include "CoursewarePackages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        file.write(bytes);
        return path;
    }
    QString caches() const { return m_dir.filePath(u"root/Caches"_s); }

    // Every file of the whole temporary tree, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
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
    QDir().mkpath(folder + u"/stale"_s);
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.refused.isEmpty());
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_FALSE(QFileInfo::exists(folder + u"/stale"_s)); // the folder is replaced
    for (const school::ZipEntry &entry : entries) {
        if (entry.name.endsWith('/'))
            continue;
        QFile file(QDir(folder).filePath(QString::fromUtf8(entry.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.name.constData();
        EXPECT_EQ(file.readAll(), entry.data) << entry.name.constData();
    }
    EXPECT_EQ(result.files.size(), 3);
}

TEST_F(ZipArchive, EscapingEntriesWriteNothingOutsideThePackage)
{
    const QString zip = archive(school::makeZip(school::escapingPackage()));
    const QString folder = QDir(caches()).filePath(u"f2"_s);
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(zip, folder);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.files, QStringList{u"ok.png"_s});
    EXPECT_EQ(result.refused.size(), 4);
    EXPECT_EQ(allFiles(), QStringList{u"root/Caches/f2/ok.png"_s});
    EXPECT_FALSE(QFile::exists(u"/tmp/corvalo-absolute.txt"_s));
}

TEST_F(ZipArchive, NamesWithoutTheUtf8FlagAreGb18030)
{
    const QString name = u"课件/第一页.png"_s;
    QStringEncoder gb("GB18030");
    const QByteArray gbName = gb(name);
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
    truncated.truncate(truncated.size() / 2);
    QByteArray flipped = school::makeZip(school::pagePackage());
    flipped[60] = char(flipped[60] ^ 0x5a); // inside the first entry's compressed data
    const QList<QByteArray> damaged = {"PK\x03\x04 this is no archive", truncated, flipped, {}};
    for (const QByteArray &bytes : damaged) {
        const QString zip = archive(bytes);
        const QString folder = QDir(caches()).filePath(u"f4"_s);
        EXPECT_FALSE(QVZipArchive::unzipWithPath(zip, folder).ok) << bytes.size();
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(QFile::exists(zip));
    }
}

TEST_F(ZipArchive, NameChecks)
{
    struct Case
    {
        QString name;
        bool entry;
        bool component;
    };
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
    EXPECT_EQ(QVZipArchive::pathInside(u"/c/f"_s, u"x/../y.png"_s), u"/c/f/y.png"_s);
    EXPECT_FALSE(QVZipArchive::pathInside(u"/c/f"_s, u"../f2/y.png"_s));
    EXPECT_FALSE(QVZipArchive::pathInside(u"/c/f"_s, u"."_s));
}

} // namespace
