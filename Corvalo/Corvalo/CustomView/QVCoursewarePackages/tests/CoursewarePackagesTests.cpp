/*
 * Runs fetch() against the fixture's host and counts in an Ends which handlers ran. The tests
 * follow an id through its possible answers: refused before any request, started, on its way,
 * ready, and free again after a failure. Files on disk are compared to tell a sealed package from
 * a plain one.
 */
#include "CoursewareFixture.h"

#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"

using namespace Qt::StringLiterals;

namespace {

using Fetch = QVCoursewarePackages::Fetch;
using Kind = QVCoursewarePackages::Kind;

class CoursewarePackagesTest : public CoursewareTest
{
protected:
    // Counts the ends a fetch reaches.
    struct Ends
    {
        int starting = 0;
        int ready = 0;
        int broken = 0;
        int failed = 0;
    };

    // The handlers hold a reference to ends, so the counts go on changing after fetch() has
    // returned.
    QVCoursewarePackages::Handlers handlers(Ends &ends)
    {
        QVCoursewarePackages::Handlers h;
        h.starting = [&ends] { ++ends.starting; };
        h.downloaded = [&ends](bool ready) { ++(ready ? ends.ready : ends.broken); };
        h.failed = [&ends](const std::optional<QVNetworkError> &) { ++ends.failed; };
        return h;
    }
};

TEST_F(CoursewarePackagesTest, RefusesWhatCannotNameOneFolderAndStartsNothing)
{
    // An empty and a blank name, the caches folder itself, its parent, a path of two parts and one
    // with a backslash: none is one plain folder name.
    for (const QString &fileID : {u""_s, u"  "_s, u"."_s, u".."_s, u"a/b"_s, u"..\\a"_s}) {
        Ends ends;
        EXPECT_EQ(m_packages.fetch(m_cdn + u"/packs/p.zip"_s, fileID, Kind::Page, handlers(ends)),
                  Fetch::Refused)
            << fileID.toStdString();
        EXPECT_EQ(ends.starting, 0);
    }
    Ends ends;
    // Here the id is good and only the address is missing.
    EXPECT_EQ(m_packages.fetch(QString(), u"p"_s, Kind::Page, handlers(ends)), Fetch::Refused);
    EXPECT_TRUE(m_packages.downloading().isEmpty());
    EXPECT_TRUE(m_host->requestedPaths().isEmpty());
}

TEST_F(CoursewarePackagesTest, OnePackageIsFetchedOnceAndKeptSealedOnlyForPageCourseware)
{
    m_host->putFile(u"/packs/p.zip"_s, school::makeZip(school::pagePackage()));
    // Both archives are built from the same package, so the unpacked files can be compared byte
    // for byte below.
    m_host->putFile(u"/packs/w.zip"_s, school::makeZip(school::pagePackage()));
    Ends page, again, web;
    ASSERT_EQ(m_packages.fetch(m_cdn + u"/packs/p.zip"_s, u"p"_s, Kind::Page, handlers(page)),
              Fetch::Started);
    EXPECT_EQ(page.starting, 1);
    // A second caller while the package is on its way starts nothing.
    EXPECT_EQ(m_packages.fetch(m_cdn + u"/packs/p.zip"_s, u"p"_s, Kind::Page, handlers(again)),
              Fetch::Downloading);
    ASSERT_EQ(m_packages.fetch(m_cdn + u"/packs/w.zip"_s, u"w"_s, Kind::Web, handlers(web)), Fetch::Started);
    EXPECT_EQ(m_packages.downloading(), (QStringList{u"p"_s, u"w"_s}));
    ASSERT_TRUE(waitFor([&] { return page.ready == 1 && web.ready == 1; }));
    // The second caller got Downloading, so not one of its handlers may have run.
    EXPECT_EQ(again.starting + again.ready + again.broken + again.failed, 0);
    EXPECT_TRUE(m_packages.downloading().isEmpty());
    EXPECT_TRUE(m_packages.isReady(u"p"_s) && m_packages.isReady(u"w"_s));
    EXPECT_EQ(m_packages.fetch(m_cdn + u"/packs/p.zip"_s, u"p"_s, Kind::Page, handlers(again)), Fetch::Ready);
    QStringList requested = m_host->requestedPaths();
    // The two downloads may reach the host in either order; sorted, the list shows one request for
    // each archive.
    requested.sort();
    EXPECT_EQ(requested, (QStringList{u"/packs/p.zip"_s, u"/packs/w.zip"_s}));

    // The same files: sealed in the page package, as they came in the web package.
    const QString sealedFile = QDir(m_packages.cachesPath()).filePath(u"p/1.png"_s);
    const QString plainFile = QDir(m_packages.cachesPath()).filePath(u"w/1.png"_s);
    QFile plain(plainFile);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray bytes = plain.readAll();
    QFile sealed(sealedFile);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    EXPECT_NE(sealed.readAll(), bytes);
    // Sealing must be reversible: opened with the key, the file gives back the bytes of the plain
    // one.
    EXPECT_EQ(QVCoursewarePackages::readSealed(sealedFile), std::optional<QByteArray>(bytes));
}

TEST_F(CoursewarePackagesTest, AFailedOrBrokenDownloadIsNotRecordedAndMayBeFetchedAgain)
{
    m_host->putFile(u"/packs/bad.zip"_s, "not a zip archive");
    // none.zip is not put on the host, so its download fails; bad.zip arrives but cannot be
    // unpacked, which ends in downloaded(false) instead.
    Ends missing, broken;
    ASSERT_EQ(m_packages.fetch(m_cdn + u"/packs/none.zip"_s, u"none"_s, Kind::Page, handlers(missing)),
              Fetch::Started);
    ASSERT_EQ(m_packages.fetch(m_cdn + u"/packs/bad.zip"_s, u"bad"_s, Kind::Page, handlers(broken)),
              Fetch::Started);
    ASSERT_TRUE(waitFor([&] { return missing.failed == 1 && broken.broken == 1; }));
    EXPECT_FALSE(m_packages.isReady(u"none"_s) || m_packages.isReady(u"bad"_s));
    EXPECT_FALSE(QFileInfo::exists(QDir(m_packages.cachesPath()).filePath(u"bad"_s)));
    EXPECT_TRUE(m_packages.downloading().isEmpty());
    // Started, not Ready or Downloading, shows that the broken package stayed in neither list.
    EXPECT_EQ(m_packages.fetch(m_cdn + u"/packs/bad.zip"_s, u"bad"_s, Kind::Page, handlers(broken)),
              Fetch::Started);
}

} // namespace
