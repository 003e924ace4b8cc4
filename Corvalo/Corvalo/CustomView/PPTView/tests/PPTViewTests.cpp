/*
 * Drives a PPTView through whole downloads against the fixture's two servers: m_host serves plain
 * package addresses, m_school hands out signed addresses and the stored files behind them. The
 * tests send messages with setModel, wait for the view to settle and then check the picture, the
 * overlay, the files in the caches and the requests the servers saw. Page sizes serve as identity:
 * 1.png is 1600x900 and img/2.jpg is 800x600. To prove that something did not happen, several
 * tests run a later action to its end first and only then look at the requests.
 */
#include "CoursewareFixture.h"

#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"

#include <QImage>
#include <QLabel>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// The fixed 640x480 size is what the expected frames and pixel positions below are worked out
// from.
class PPTViewTest : public CoursewareTest
{
protected:
    void SetUp() override
    {
        CoursewareTest::SetUp();
        m_view.resize(640, 480);
    }

    // Builds a drawing message whose ossType of 1 does not clear the page. With stored left empty,
    // the view downloads from the plain address and asks for no signature.
    std::shared_ptr<PPTModel> page(const QString &fileID, const QString &item, const QString &download,
                                   const QString &stored = {})
    {
        auto model = std::make_shared<PPTModel>();
        model->ppt_cmd = PPTModel::kDrawMessage;
        model->messageBody->fileId = fileID;
        model->messageBody->currentItemName = item;
        model->messageBody->fileDownloadURL = download;
        model->messageBody->fileStoreageURL = stored;
        model->messageBody->ossType = 1;
        return model;
    }

    QString cachesPath() const { return QVApp::sharedApp().cachesPath(); }
    bool ready(const QString &fileID) const { return m_packages.isReady(fileID); }

    // The view keeps a reference to m_packages; as a base class member, that is built before the
    // view and destroyed after it.
    PPTView m_view{m_packages};
};

TEST_F(PPTViewTest, TwoMessagesForOnePackageGiveOneDownloadAndTheLaterPage)
{
    // Noise does not compress: the archive is large enough to arrive in many pieces.
    QList<school::ZipEntry> entries = school::pagePackage();
    QByteArray noise(128 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run. fillRange counts 32-bit words, hence the
    // division by 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    entries.append({"noise.bin", noise});
    m_host->putFile(u"/packs/p1.zip"_s, school::makeZip(entries));
    m_host->setSlow(u"/packs/p1.zip"_s, 8 * 1024, 20);
    m_view.setModel(page(u"p1"_s, u"1.png"_s, m_cdn + u"/packs/p1.zip"_s));
    // Checked before any waiting: the progress view must be there as soon as setModel returns.
    ASSERT_TRUE(m_view.progressView());
    EXPECT_EQ(m_view.progressView()->messegText()->text(), u"正在下载课件..."_s);
    const auto later = page(u"p1"_s, u"img/2.jpg"_s, m_cdn + u"/packs/p1.zip"_s);
    // Arrives while the first download is running, so it may only change which page is shown at
    // the end.
    m_view.setModel(later);
    // The slow body reports progress on the way.
    ASSERT_TRUE(waitFor([&] {
        // The view may already be gone when the condition is polled. 0% and 100% are left out
        // because only a value in between proves progress on the way.
        if (!m_view.progressView())
            return false;
        const QString shown = m_view.progressView()->progressText()->text();
        return shown.endsWith(u'%') && shown != u"0%"_s && shown != u"100%"_s;
    }));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    EXPECT_TRUE(ready(u"p1"_s));
    // A single entry means the second message caused no request of its own.
    EXPECT_EQ(m_host->requestedPaths(), QStringList{u"/packs/p1.zip"_s});
    // 800x600 is the later message's page; the first one's would be 1600x900.
    EXPECT_EQ(m_view.image().size(), QSize(800, 600));
    EXPECT_EQ(later->messageBody->width, 800);
    EXPECT_EQ(later->messageBody->height, 600);
    EXPECT_FALSE(m_view.progressView());
    ASSERT_TRUE(m_view.drawView());
    EXPECT_EQ(m_view.drawView()->imageSize(), QSizeF(800, 600));
    // 800x600 has the view's own 4:3 shape, so the page fills it without bands.
    EXPECT_EQ(m_view.imageFrame(), QRectF(0, 0, 640, 480));
    // The archive itself must not stay in the caches once it is unpacked.
    EXPECT_FALSE(QFile::exists(QDir(cachesPath()).filePath(u"p1.zip"_s)));

    // Ready packages show at once, with no download and no progress view.
    const auto first = page(u"p1"_s, u"1.png"_s, m_cdn + u"/packs/p1.zip"_s);
    m_view.setModel(first);
    EXPECT_FALSE(m_view.progressView());
    EXPECT_EQ(m_view.image().size(), QSize(1600, 900));
    EXPECT_EQ(first->messageBody->width, 1600);
    // Scaled by 640 / 1600 = 0.4, the page is 360 high, leaving (480 - 360) / 2 = 60 above and
    // below.
    EXPECT_EQ(m_view.imageFrame(), QRectF(0, 60, 640, 360));
    EXPECT_EQ(m_host->requestedPaths().size(), 1);
}

TEST_F(PPTViewTest, UnzippedFilesAreSealedAndOpenToTheArchiveBytes)
{
    const QList<school::ZipEntry> entries = school::pagePackage();
    m_host->putFile(u"/packs/p2.zip"_s, school::makeZip(entries));
    m_view.setModel(page(u"p2"_s, u"nested/deep/3.png"_s, m_cdn + u"/packs/p2.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    const QString folder = QDir(cachesPath()).filePath(u"p2"_s);
    // Exactly the package's files, with their folders kept, and nothing else.
    EXPECT_EQ(filesBelow(folder), (QStringList{u"1.png"_s, u"img/2.jpg"_s, u"nested/deep/3.png"_s}));
    const QString key = QVConfig::current()->appKey();
    for (const school::ZipEntry &entry : entries) {
        // Folder entries end with a slash and have no bytes to compare.
        if (entry.name.endsWith('/'))
            continue;
        QFile file(QDir(folder).filePath(QString::fromUtf8(entry.name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray sealed = file.readAll();
        // Two halves of one proof: the bytes on disk are no readable picture, and decrypting them
        // with the app key gives back exactly what the archive held.
        EXPECT_TRUE(QImage::fromData(sealed).isNull()) << entry.name.constData();
        EXPECT_EQ(WJ::wj_decryptedWithAESUsingKey(sealed, key), entry.data) << entry.name.constData();
    }
}

TEST_F(PPTViewTest, TheStoredFileIsFetchedThroughASignedAddress)
{
    m_school->putFile(u"/courseware/p3.zip"_s, school::makeZip(school::pagePackage()));
    // The plain address names a file the host was never given, so a fallback to it would show up
    // among the host's requests.
    m_view.setModel(
        page(u"p3"_s, u"1.png"_s, m_cdn + u"/never.zip"_s, u"https://store.school.test/x/p3.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    // One request for the address and one for the file; the plain host is not touched.
    EXPECT_EQ(m_school->requests(u"/rest/v1/oss/obtain/accessible/source"_s).size(), 1);
    EXPECT_EQ(m_school->requests(u"/files"_s).size(), 1);
    EXPECT_TRUE(m_host->requestedPaths().isEmpty());
    // By now m_url has moved from the stored address to the signed one.
    EXPECT_TRUE(m_view.url().endsWith(u"/courseware/p3.zip?expires=3600"_s)) << m_view.url().toStdString();
}

TEST_F(PPTViewTest, AFailingDownloadIsRetriedABoundedNumberOfTimes)
{
    // The signed address names a file the school does not have: every download ends with 404.
    m_view.setModel(
        page(u"p4"_s, u"1.png"_s, m_cdn + u"/never.zip"_s, u"https://store.school.test/x/p4.zip"_s));
    const QString route = u"/rest/v1/oss/obtain/accessible/source"_s;
    // The first download and each of the two retries ask for an address of their own, 3 requests
    // in all.
    ASSERT_TRUE(waitFor([&] { return m_school->requests(route).size() == 1 + PPTView::kDownloadRetries; }));
    // The last request is not yet the end: its download still has to fail and take the progress
    // view with it.
    ASSERT_TRUE(waitFor([&] { return !m_view.progressView() && m_view.downloadingZips().isEmpty(); }));
    EXPECT_FALSE(ready(u"p4"_s));
    EXPECT_TRUE(m_view.image().isNull());
    // A later page's address is asked for after any further retry would have been.
    m_school->putFile(u"/courseware/p9.zip"_s, school::makeZip(school::pagePackage()));
    m_view.setModel(
        page(u"p9"_s, u"1.png"_s, m_cdn + u"/never.zip"_s, u"https://store.school.test/x/p9.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    // 3 requests for p4 and 1 for p9; a fourth try for p4 would make it 5.
    EXPECT_EQ(m_school->requests(route).size(), 1 + PPTView::kDownloadRetries + 1);
    EXPECT_FALSE(ready(u"p4"_s));
}

TEST_F(PPTViewTest, ALateAddressForAReplacedMessageDoesNotTakeTheViewOver)
{
    const QString route = u"/rest/v1/oss/obtain/accessible/source"_s;
    // Holds the signed address back long enough for the second message to replace the first.
    m_school->setFault(route, school::Fault{school::Fault::Kind::Delay, 400});
    m_school->putFile(u"/courseware/p7.zip"_s, school::makeZip(school::pagePackage()));
    m_host->putFile(u"/packs/p8.zip"_s, school::makeZip(school::pagePackage()));
    m_view.setModel(
        page(u"p7"_s, u"1.png"_s, m_cdn + u"/never.zip"_s, u"https://store.school.test/x/p7.zip"_s));
    m_view.setModel(page(u"p8"_s, u"img/2.jpg"_s, m_cdn + u"/packs/p8.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    // Makes sure the replaced message's address really was asked for; otherwise the checks below
    // would prove nothing.
    ASSERT_TRUE(waitFor([&] { return m_school->requests(route).size() == 1; }));
    // The school answers a later address after the replaced message's one.
    auto answered = std::make_shared<bool>(false);
    // Success and failure both count, as only the moment of the answer matters here.
    m_packages.signedAddress(
        u"https://store.school.test/x/p9.zip"_s, [answered](const QString &) { *answered = true; },
        [answered](const QVNetworkError &) { *answered = true; });
    ASSERT_TRUE(waitFor([&] { return *answered; }));
    // Still p8's img/2.jpg; p7's 1.png would have made it 1600x900.
    EXPECT_EQ(m_view.image().size(), QSize(800, 600));
    EXPECT_EQ(m_view.url(), m_cdn + u"/packs/p8.zip"_s);
    EXPECT_TRUE(ready(u"p8"_s));
    EXPECT_FALSE(ready(u"p7"_s));
    // The late address led to no download: no stored file was requested and p7 never became ready.
    EXPECT_TRUE(m_school->requests(u"/files"_s).isEmpty());
    EXPECT_TRUE(m_view.downloadingZips().isEmpty());
}

TEST_F(PPTViewTest, EscapingEntriesAndFileIDsWriteNothingOutsideTheCaches)
{
    // The state of the whole home folder before the hostile archive arrives, for the comparison at
    // the end.
    const QStringList before = filesBelow(s_home);
    m_host->putFile(u"/packs/esc.zip"_s, school::makeZip(school::escapingPackage()));
    m_view.setModel(page(u"esc"_s, u"ok.png"_s, m_cdn + u"/packs/esc.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    // Of all the entries, only the one with a plain name is unpacked.
    EXPECT_EQ(filesBelow(QDir(cachesPath()).filePath(u"esc"_s)), QStringList{u"ok.png"_s});

    // A page name that leaves the package shows nothing.
    m_view.setModel(page(u"esc"_s, u"../esc/../../esc/ok.png"_s, m_cdn + u"/packs/esc.zip"_s));
    const auto outside = page(u"esc"_s, u"../secret.png"_s, m_cdn + u"/packs/esc.zip"_s);
    m_view.setModel(outside);
    // showPage writes the size into the message only after a picture was read, so 0 shows that it
    // stopped earlier.
    EXPECT_EQ(outside->messageBody->width, 0);

    // File ids that are no plain folder name are not downloaded at all.
    m_host->clearRequests();
    // A parent step, the parent itself, a nested path and a backslash variant: each would lead
    // away from a plain folder in the caches.
    for (const QString &id : {u"../evil"_s, u".."_s, u"a/b"_s, u"..\\evil"_s}) {
        m_view.setModel(page(id, u"1.png"_s, m_cdn + u"/packs/esc.zip"_s));
        // No progress view means the download was refused before it started.
        EXPECT_FALSE(m_view.progressView()) << id.toStdString();
    }
    // A sound package fetched afterwards is the only request the host sees.
    m_host->putFile(u"/packs/later.zip"_s, school::makeZip(school::pagePackage()));
    m_view.setModel(page(u"later"_s, u"1.png"_s, m_cdn + u"/packs/later.zip"_s));
    ASSERT_TRUE(waitFor([&] { return ready(u"later"_s); }));
    EXPECT_EQ(m_host->requestedPaths(), QStringList{u"/packs/later.zip"_s});
    QStringList after = filesBelow(s_home);
    // The caches were meant to change, so their files are taken out of both lists; what is left
    // must be the same as before.
    after.removeIf(
        [&](const QString &file) { return file.startsWith(QDir(s_home).relativeFilePath(cachesPath())); });
    QStringList expected = before;
    expected.removeIf(
        [&](const QString &file) { return file.startsWith(QDir(s_home).relativeFilePath(cachesPath())); });
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(QFile::exists(u"/tmp/corvalo-absolute.txt"_s));
}

TEST_F(PPTViewTest, BrokenPackagesAreNotMarkedReady)
{
    // The first begins with a zip signature but has no archive behind it; the second does not even
    // begin like one.
    const QList<QPair<QString, QByteArray>> broken = {{u"bad1"_s, "PK\x03\x04 no archive"},
                                                      {u"bad2"_s, QByteArray(4096, 'z')}};
    for (const auto &[id, bytes] : broken) {
        m_host->putFile(u"/packs/"_s + id + u".zip"_s, bytes);
        m_view.setModel(page(id, u"1.png"_s, m_cdn + u"/packs/"_s + id + u".zip"_s));
        ASSERT_TRUE(waitFor([&] { return m_view.downloadingZips().isEmpty() && !m_view.progressView(); }));
        EXPECT_FALSE(ready(id));
        // No half-made folder may stay behind, as it could be taken for an unpacked package.
        EXPECT_FALSE(QFileInfo::exists(QDir(cachesPath()).filePath(id)));
    }
    // A missing package: the progress view goes, nothing is shown.
    m_view.setModel(page(u"gone"_s, u"1.png"_s, m_cdn + u"/packs/gone.zip"_s));
    // These messages carry no stored address, so the first failure ends the matter without a
    // retry.
    ASSERT_TRUE(waitFor([&] { return m_view.downloadingZips().isEmpty() && !m_view.progressView(); }));
    EXPECT_TRUE(m_view.image().isNull());
}

TEST_F(PPTViewTest, AClearingMessageRemovesThePageAndTheOverlay)
{
    m_host->putFile(u"/packs/p5.zip"_s, school::makeZip(school::pagePackage()));
    m_view.setModel(page(u"p5"_s, u"1.png"_s, m_cdn + u"/packs/p5.zip"_s));
    ASSERT_TRUE(waitFor([&] { return !m_view.image().isNull(); }));
    ASSERT_TRUE(m_view.drawView());

    // ossType -1 clears only a drawing message.
    auto other = page(u"p5"_s, u"img/2.jpg"_s, m_cdn + u"/packs/p5.zip"_s);
    // The package is already unpacked, so this message shows its page inside setModel and the
    // check needs no waiting.
    other->messageBody->ossType = -1;
    other->ppt_cmd = PPTModel::kSingleMessage;
    m_view.setModel(other);
    EXPECT_EQ(m_view.image().size(), QSize(800, 600));

    auto clearing = page(u"p5"_s, u"1.png"_s, m_cdn + u"/packs/p5.zip"_s);
    clearing->messageBody->ossType = -1;
    m_view.setModel(clearing);
    EXPECT_FALSE(m_view.hasImageLayer());
    EXPECT_FALSE(m_view.drawView());

    // Clearing removes only what is on show; the package stays ready and the page returns without
    // a download.
    m_view.setModel(page(u"p5"_s, u"1.png"_s, m_cdn + u"/packs/p5.zip"_s));
    EXPECT_TRUE(m_view.hasImageLayer());
    // No message at all clears the view just as a clearing message does.
    m_view.setModel(nullptr);
    EXPECT_FALSE(m_view.hasImageLayer());
    EXPECT_FALSE(m_view.drawView());
}

TEST_F(PPTViewTest, ThePageAndItsOverlayRender)
{
    m_host->putFile(u"/packs/p6.zip"_s, school::makeZip(school::pagePackage()));
    auto model = page(u"p6"_s, u"1.png"_s, m_cdn + u"/packs/p6.zip"_s);
    auto line = std::make_shared<CmdDrawLine>();
    line->color = u"blueHighlight"_s;
    line->lineWidth = 40;
    // In page pixels. On the view these are scaled by 0.4 and moved down by 60: y = 450 * 0.4 + 60
    // = 240, with x running from 40 to 600.
    line->lineArray() = {QPointF(100, 450), QPointF(1500, 450)};
    model->messageBody->cmdSet()->cmdDrawLineArray.append(line);
    m_view.show();
    m_view.setModel(model);
    ASSERT_TRUE(waitFor([&] { return m_view.drawView() && m_view.drawView()->hasBitmapLayer(); }));
    QImage shot;
    // Grabs again until the stroke's colour appears at the middle of the view, which lies on the
    // line.
    ASSERT_TRUE(waitFor([&] {
        shot = m_view.grab().toImage();
        return QColor(shot.pixel(320, 240)) == QColor(0x00, 0xbf, 0xff);
    }));
    shot.save(QDir::temp().filePath(u"corvalo-pptview.png"_s));
    // Left of the stroke, which begins at x = 40, and inside the page, which covers y from 60 to
    // 420.
    EXPECT_EQ(QColor(shot.pixel(20, 100)), QColor(0x33, 0x66, 0xcc));  // the page
    EXPECT_EQ(QColor(shot.pixel(320, 240)), QColor(0x00, 0xbf, 0xff)); // the stroke over it
    // In the band above the page, where the view's own background must be opaque.
    EXPECT_EQ(QColor(shot.pixel(320, 20)).alpha(), 255);
}

} // namespace
