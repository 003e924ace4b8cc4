/*
 * Tests how a picture travels from an address to the screen: format sniffing, downloading with a
 * disk cache, decoding within limits, and the views that show, copy and save the result. The
 * fixture gives a test its own temporary folder for source files and cache, and records the paths
 * passed to the file revealer; a small loopback server is used where HTTP answers matter. Arrival
 * and display are separate steps: imageLoaded reports that the bytes have come, and decoding
 * follows on a queue, so a test waits for both before it looks at the picture.
 */
#include "ControlTestSupport.h"
#include "Eventually.h"

#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVImageView/QVImageView.h"
#include "LogCapture.h"
#include "PictureFixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"

using namespace ControlTest;
using namespace Qt::StringLiterals;

namespace {

// A two-frame 1 x 1 animated GIF: black, then white.
QByteArray twoFrameGif()
{
    static const unsigned char bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, // screen, 2 colours
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,                                           // palette
        0x21, 0xFF, 0x0B, 'N',  'E',  'T',  'S',  'C',  'A',  'P',  'E',  '2',  '.',  '0',
        0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, // 100 ms
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01,
        0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B};
    // The length is passed because the data holds zero bytes: from the pointer alone QByteArray
    // would stop at the first one and keep seven bytes.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// PNG is lossless, so tests can compare decoded colours with the one given here. The default size
// has unequal sides, which lets a swap of width and height show up.
QByteArray pngOf(QColor color, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Files served through file: addresses, and a loader with its own cache folder.
class ImageLoaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        loader = std::make_unique<QVImageLoader>(folder.filePath(u"QVImageCache"_s));
        QVImageView::setFileRevealer([this](const QString &path) { revealed << path; });
    }
    // The revealer is static and its lambda holds this fixture's address, so it has to go before
    // the fixture does; a later save would otherwise append to a dead list.
    void TearDown() override { QVImageView::setFileRevealer(nullptr); }

    // Writing under a name already used replaces the file, since WriteOnly truncates. The QFile
    // closes at the end of the scope, so the bytes are flushed before a caller can use the
    // returned address.
    QUrl serve(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Loads the address into the view and waits for the picture.
    void load(QVImageView &view, const QUrl &url)
    {
        view.setImageLoader(loader.get());
        QSignalSpy loaded(&view, &QVImageView::imageLoaded);
        view.setImageWithURL(url, {}, *loader);
        ASSERT_TRUE(loaded.wait(5000));
        ASSERT_TRUE(loaded.first().first().toBool());
        // The signal comes before decoding is done, so without this wait image() could still lack
        // the picture.
        picturetest::settlePictureDecoding();
    }

    // Declared before the loader so that it is destroyed after it: the cache folder exists for the
    // loader's whole life.
    QTemporaryDir folder;
    std::unique_ptr<QVImageLoader> loader;
    QStringList revealed;
};

// A one-route HTTP server on loopback: "/image.png" answers the bytes, anything else 404.
class TinyImageServer
{
public:
    explicit TinyImageServer(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        m_server.listen(QHostAddress(u"127.0.7.1"_s), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                ++requests;
                // The space after the path belongs to the match: without it a longer path such as
                // /image.png2 would be found too.
                const bool found = request.startsWith("GET /image.png ");
                const QByteArray body = found ? m_bytes : QByteArray("missing");
                socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                              QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body);
                // Qt closes the socket after the written data has gone out, so the answer is not
                // cut off. With one answer per connection, a further download has to connect
                // again.
                socket->disconnectFromHost();
            });
        });
    }
    QUrl url(const QString &path) const
    {
        return QUrl(u"http://127.0.7.1:%1%2"_s.arg(m_server.serverPort()).arg(path));
    }
    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_bytes;
};

} // namespace

TEST(QVImageFormatTest, SniffingTable)
{
    struct Case
    {
        QByteArray bytes;
        QVImageFormat format;
        const char *extension;
    };
    // Rows with zero bytes give their length, as a plain literal would end at the first zero:
    // II*\0data would shrink from 8 bytes to 3. The ftyp rows are split into two literals because
    // a hex escape takes in following hex digits, and the f of ftyp would become part of \x18. The
    // last four rows are near misses: a known container with another type inside (twice), a
    // signature cut short, and no data. They get the extension png although their format is
    // Unknown.
    const Case cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0rest", 8), QVImageFormat::JPEG, "jpg"},
        {pngOf(Qt::red), QVImageFormat::PNG, "png"},
        {twoFrameGif(), QVImageFormat::GIF, "gif"},
        {QByteArray("GIF87a..."), QVImageFormat::GIF, "gif"},
        {QByteArray("II*\0data", 8), QVImageFormat::TIFF, "tiff"},
        {QByteArray("MM\0*data", 8), QVImageFormat::TIFF, "tiff"},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), QVImageFormat::WebP, "webp"},
        {QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         QVImageFormat::HEIC, "heic"},
        {QByteArray("\0\0\0\x18"
                    "ftyphevc\0\0\0\0",
                    16),
         QVImageFormat::HEIC, "heic"},
        {QByteArray("\0\0\0\x18"
                    "ftypmif1\0\0\0\0",
                    16),
         QVImageFormat::HEIF, "heif"},
        {QByteArray("\0\0\0\x18"
                    "ftypisom\0\0\0\0",
                    16),
         QVImageFormat::Unknown, "png"},
        {QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), QVImageFormat::Unknown, "png"},
        {QByteArray("GIF"), QVImageFormat::Unknown, "png"},
        {QByteArray(), QVImageFormat::Unknown, "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.left(12).toHex().toStdString());
        EXPECT_EQ(qvImageFormatOfData(c.bytes), c.format);
        EXPECT_EQ(qvImageFileExtension(qvImageFormatOfData(c.bytes)), QString::fromLatin1(c.extension));
    }
}

TEST(QVImageLoaderTest, SharedCacheLiesInTheCachesFolderUnderANameTheCleanUpKeeps)
{
    const QString folder = QVImageLoader::sharedLoader().cacheFolder();
    EXPECT_TRUE(folder.startsWith(QVApp::sharedApp().cachesPath() + u'/'));
    EXPECT_TRUE(QFileInfo(folder).fileName().contains(u"Cache"_s));
    EXPECT_EQ(&QVImageLoader::sharedLoader(), &QVImageLoader::sharedLoader());
}

// Three loads of one address tell cache and source apart: with the file present, with the file
// removed, and with the cached copy removed too.
TEST_F(ImageLoaderFixture, DownloadsOnceAndKeepsTheBytesUnderTheAddress)
{
    EXPECT_TRUE(loader->cacheFolder().contains(u"Cache"_s));
    const QByteArray bytes = pngOf(Qt::blue);
    const QUrl url = serve(u"a.png"_s, bytes);
    EXPECT_FALSE(loader->cachedData(url.toString()).has_value());

    std::optional<QByteArray> got;
    QObject context;
    bool called = false;
    loader->loadData(url, &context, [&](const std::optional<QByteArray> &b) {
        got = b;
        called = true;
    });
    ASSERT_EVENTUALLY(called);
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(loader->cachedData(url.toString()), bytes);

    // Gone at the source: the cache answers.
    QFile::remove(url.toLocalFile());
    called = false;
    loader->loadData(url, &context, [&](const std::optional<QByteArray> &b) {
        got = b;
        called = true;
    });
    ASSERT_EVENTUALLY(called);
    EXPECT_EQ(got, bytes);

    // Now neither source nor cache has the bytes. The callback still has to run, with an empty
    // optional, so a caller learns of the failure.
    loader->removeCachedData(url.toString());
    called = false;
    loader->loadData(url, &context, [&](const std::optional<QByteArray> &b) {
        got = b;
        called = true;
    });
    ASSERT_EVENTUALLY(called);
    // The variable still held the bytes of the load before, so an empty value shows that this
    // callback wrote it.
    EXPECT_FALSE(got.has_value());
}

// The 404 answer carries a body of its own, the word missing, which must reach neither the
// callback nor the cache.
TEST_F(ImageLoaderFixture, DownloadsOverHttpAndCachesOnlySuccess)
{
    const QByteArray bytes = pngOf(Qt::darkCyan);
    TinyImageServer server(bytes);
    QObject context;
    for (const auto &[path, expectBytes] :
         {std::pair{u"/image.png"_s, true}, std::pair{u"/gone.png"_s, false}}) {
        SCOPED_TRACE(path.toStdString());
        const QUrl url = server.url(path);
        bool called = false;
        std::optional<QByteArray> got;
        loader->loadData(url, &context, [&](const std::optional<QByteArray> &b) {
            got = b;
            called = true;
        });
        ASSERT_EVENTUALLY_WITHIN(called, 5000);
        EXPECT_EQ(got.has_value(), expectBytes);
        EXPECT_EQ(loader->cachedData(url.toString()).has_value(), expectBytes);
        if (expectBytes) {
            EXPECT_EQ(*got, bytes);
        }
    }
    EXPECT_EQ(server.requests, 2);
}

TEST_F(ImageLoaderFixture, RoundAvatarShowsItsPlaceholderUntilThePictureArrives)
{
    TinyImageServer server(pngOf(Qt::red, QSize(4, 4)));
    QVRoundImageView avatar;
    avatar.resize(40, 40);
    QImage placeholder(2, 2, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    QSignalSpy loaded(&avatar, &QVRoundImageView::imageLoaded);
    avatar.setImageWithURL(server.url(u"/image.png"_s), placeholder, *loader);
    EXPECT_EQ(avatar.image().size(), QSize(2, 2));
    EXPECT_EQ(avatar.imageURL(), server.url(u"/image.png"_s).toString());
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return avatar.image().size() == QSize(4, 4); }));
    EXPECT_TRUE(sameColor(avatar.image().pixelColor(1, 1), Qt::red));
}

TEST_F(ImageLoaderFixture, AnEmptyAddressIsNoDownloadAndKeepsThePlaceholder)
{
    LogCapture log;
    QNetworkAccessManager *network = loader->findChild<QNetworkAccessManager *>();
    ASSERT_NE(network, nullptr);
    int requests = 0;
    QObject::connect(network, &QNetworkAccessManager::finished, [&] { ++requests; });
    QVRoundImageView avatar;
    avatar.resize(40, 40);
    QImage placeholder(2, 2, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    QSignalSpy loaded(&avatar, &QVRoundImageView::imageLoaded);
    avatar.setImageWithURL(QUrl(), placeholder, *loader);
    // wait() counts signals emitted after it starts. The failure therefore has to be reported
    // after setImageWithURL has returned; a signal sent from inside the call would let this time
    // out.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(loaded.first().first().toBool());
    EXPECT_EQ(avatar.image().size(), QSize(2, 2));
    EXPECT_TRUE(sameColor(avatar.image().pixelColor(1, 1), Qt::gray));
    // An address of blanks is a relative address, not an empty one, and is asked for.
    bool called = false;
    loader->loadData(QUrl(u"  "_s), &avatar, [&](const std::optional<QByteArray> &) { called = true; });
    ASSERT_EVENTUALLY_WITHIN(called, 5000);
    // The one request belongs to the blank address, so the empty one caused none; the same goes
    // for the single log line.
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(log.messages().filter(u"image download failed"_s).size(), 1);
}

TEST_F(ImageLoaderFixture, NoCallbackOnceTheContextIsGone)
{
    const QUrl url = serve(u"b.png"_s, pngOf(Qt::green));
    bool called = false;
    auto *context = new QObject;
    loader->loadData(url, context, [&](const std::optional<QByteArray> &) { called = true; });
    delete context;
    // Absence can only be shown by waiting: 200 ms give the read of a small local file time to
    // finish and an unwanted callback time to arrive.
    QTest::qWait(200);
    EXPECT_FALSE(called);
}

TEST_F(ImageLoaderFixture, PictureSetDirectlyHasNoMenuNorHoverButSendsItsAction)
{
    KeyWindow window;
    QVImageView view(&window);
    view.resize(80, 60);
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    view.setImage(picture);
    // The spy is a connection to clicked and exists before the pointer enters, so the plain cursor
    // below is due to the missing address, not to a missing action.
    QSignalSpy clicked(&view, &QVImageView::clicked);
    EXPECT_TRUE(view.imageURL().isEmpty());

    sendEnter(&view);
    EXPECT_EQ(cursorOf(&view), Qt::ArrowCursor);
    sendMouse(&view, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton);
    EXPECT_EQ(view.contextMenu(), nullptr);
    click(&view);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ImageLoaderFixture, LoadedPictureHoverAndMenu)
{
    KeyWindow window;
    QVImageView view(&window);
    view.resize(80, 60);
    view.show();
    load(view, serve(u"c.png"_s, pngOf(Qt::red)));
    EXPECT_EQ(view.image().size(), QSize(8, 6));

    // Without an action the view does not react to hovering.
    sendEnter(&view);
    EXPECT_EQ(cursorOf(&view), Qt::ArrowCursor);
    sendLeave(&view);

    QObject receiver;
    // The empty lambda does nothing when called; that something is connected to clicked is what
    // turns hovering on.
    QObject::connect(&view, &QVImageView::clicked, &receiver, [] {});
    // The abnormal pass goes first because no leave event is sent between the two: focus taken in
    // the normal pass could still be held and would spoil the check for none.
    for (bool abnormal : {true, false}) {
        SCOPED_TRACE(abnormal);
        ScopedAbnormal scoped(abnormal);
        sendEnter(&view);
        EXPECT_EQ(cursorOf(&view), abnormal ? Qt::ArrowCursor : Qt::PointingHandCursor);
        EXPECT_EQ(view.hasFocus(), !abnormal);
    }
    sendLeave(&view);
    EXPECT_EQ(cursorOf(&view), Qt::ArrowCursor);
    EXPECT_FALSE(view.hasFocus());

    sendMouse(&view, QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton);
    QMenu *menu = view.contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), u"Menu"_s);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), u"保存到本地"_s);
    EXPECT_EQ(items[1]->text(), u"复制"_s);
    EXPECT_TRUE(items[0]->isEnabled());
    menu->close();
}

TEST_F(ImageLoaderFixture, CopyPutsOnePngOnTheClipboard)
{
    QVImageView view;
    load(view, serve(u"d.png"_s, pngOf(Qt::green, QSize(5, 4))));
    // The clipboard takes ownership of this object. Its text serves as a marker: if copying added
    // to the old content, a text format would turn up in the list compared below.
    auto *previous = new QMimeData;
    previous->setText(u"before"_s);
    QGuiApplication::clipboard()->setMimeData(previous);

    view.copyImage();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->formats(), QStringList{u"image/png"_s});
    const QImage copied = QImage::fromData(mime->data(u"image/png"_s), "PNG");
    EXPECT_EQ(copied.size(), QSize(5, 4));
    EXPECT_TRUE(sameColor(copied.pixelColor(2, 2), Qt::green));
}

TEST_F(ImageLoaderFixture, SavingOffersTheFormatAndWritesTheCachedBytesUnchanged)
{
    KeyWindow window;
    QVImageView view(&window);
    const QByteArray gif = twoFrameGif();
    load(view, serve(u"e.gif"_s, gif));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isAnimating(); }));

    // The call returns with the panel still open, so the test can find it as a child of the window
    // and act for the user.
    view.saveToDisk();
    auto *panel = window.findChild<QFileDialog *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->defaultSuffix(), u"gif"_s);
    EXPECT_EQ(panel->nameFilters(), QStringList{u"*.gif"_s});
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);

    // A chosen name of another type gets the one allowed extension.
    const QString chosen = folder.filePath(u"saved.png"_s);
    // Emitting the signal by hand takes the place of a user's choice. The extension is appended
    // and does not replace the old one: saved.png becomes saved.png.gif.
    emit panel->fileSelected(chosen);
    panel->close();
    const QString written = chosen + u".gif"_s;
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Equality with the source bytes rules out re-encoding, which could drop the second frame.
    EXPECT_EQ(file.readAll(), gif);
    EXPECT_EQ(revealed, QStringList{written});
}

TEST_F(ImageLoaderFixture, EvictedBytesMakeSavingDoNothing)
{
    KeyWindow window;
    QVImageView view(&window);
    const QUrl url = serve(u"f.png"_s, pngOf(Qt::red));
    load(view, url);
    // The view still has its decoded picture; what is gone is the original file data, and saving
    // depends on that.
    loader->removeCachedData(url.toString());
    view.saveToDisk();
    EXPECT_EQ(window.findChild<QFileDialog *>(), nullptr);
    EXPECT_FALSE(view.writeCachedBytes(folder.filePath(u"x.png"_s)));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"x.png"_s)));
}

TEST(QVPictureDecoderTest, AnimationsKeepTheirFramesOnlyWithinTheBounds)
{
    using picturetest::animatedGif;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    // Zero frames mean refused; one frame with delay 0 and loop count 0 is a still; -1 is an
    // endless loop. The fourth argument of animatedGif is a delay in hundredths of a second, so 7
    // becomes 70 ms, while 0 becomes 100 ms. At four bytes a pixel one frame of 6000 x 3000 takes
    // 72 million bytes and two take 144 million. Past the frame or byte bound the first frame
    // remains; past the side bound, as with a width of 9000, nothing does.
    const struct
    {
        const char *name;
        QByteArray bytes;
        qsizetype frames;
        QList<int> delays;
        int loopCount;
    } cases[] = {
        {"two frames", twoFrameGif(), 2, {100, 100}, -1},
        {"three frames of 70 ms", animatedGif({40, 30}, colours, 3, 7), 3, {70, 70, 70}, -1},
        {"no delay shows 100 ms", animatedGif({4, 4}, colours, 2, 0), 2, {100, 100}, -1},
        {"as many frames as allowed", animatedGif({2, 2}, colours, QVPictureDecoder::kMaxFrames, 5),
         QVPictureDecoder::kMaxFrames, QList<int>(QVPictureDecoder::kMaxFrames, 50), -1},
        {"one frame too many", animatedGif({2, 2}, colours, QVPictureDecoder::kMaxFrames + 1, 5), 1, {0}, 0},
        {"a hundred thousand tiny frames", animatedGif({2, 2}, colours, 100000, 1, {1, 1}), 1, {0}, 0},
        // Each frame fills the whole screen when decoded: two of them pass the decoded bytes' bound.
        {"two frames of 6000 x 3000", animatedGif({6000, 3000}, colours, 2, 5, {1, 1}), 1, {0}, 0},
        {"png", pngOf(Qt::red), 1, {0}, 0},
        {"svg", picturetest::svgBytes(), 0, {}, 0},
        {"screen beyond the side bound", animatedGif({9000, 2}, colours, 2, 5, {1, 1}), 0, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVDecodedPicture picture = QVPictureDecoder::decodeAnimation(c.bytes);
        ASSERT_EQ(picture.frames.size(), c.frames);
        EXPECT_EQ(picture.delays, c.delays);
        EXPECT_EQ(picture.loopCount, c.loopCount);
        // A refused picture has no first frame to compare. Otherwise the animation path and the
        // plain decoder must agree on it.
        if (c.frames > 0)
            EXPECT_EQ(picture.firstFrame(), QVPictureDecoder::decode(c.bytes));
        EXPECT_EQ(QVPictureDecoder::pictureSize(c.bytes).has_value(), c.frames > 0);
    }
    // The frames are the file's, in order.
    const QVDecodedPicture three = QVPictureDecoder::decodeAnimation(animatedGif({40, 30}, colours, 3, 7));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColor(three.frames[i].pixelColor(20, 15), colours[i])) << i;
}

TEST_F(ImageLoaderFixture, DownloadedPicturesAreDecodedOffTheMainThreadInRasterFormatsOnly)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QImage placeholder(2, 2, QImage::Format_ARGB32);
    placeholder.fill(Qt::gray);
    const struct
    {
        const char *name;
        QByteArray bytes;
        QSize shown;
        bool animates;
    } cases[] = {
        {"png", pngOf(Qt::red, QSize(4, 4)), QSize(4, 4), false},
        {"animated gif", picturetest::animatedGif({6, 5}, colours, 3, 5), QSize(6, 5), true},
        {"svg", picturetest::svgBytes(), QSize(2, 2), false},
        {"gif of too many frames", picturetest::animatedGif({6, 5}, colours, 100000, 1, {1, 1}), QSize(6, 5),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TinyImageServer server(c.bytes);
        QVRoundImageView avatar;
        avatar.resize(40, 40);
        {
            // While this object lives, queued decoding stands still. A placeholder that is still
            // showing after the signal proves that the bytes were not decoded on arrival in the
            // main thread.
            picturetest::HeldDecodingQueue held;
            QSignalSpy loaded(&avatar, &QVRoundImageView::imageLoaded);
            avatar.setImageWithURL(server.url(u"/image.png"_s), placeholder, *loader);
            ASSERT_TRUE(loaded.wait(5000));
            // True for the SVG as well: the signal speaks of the download, not of whether the
            // bytes can be shown.
            EXPECT_TRUE(loaded.first().first().toBool());
            // The bytes are there; their decoding waits for the queue.
            EXPECT_EQ(avatar.image(), placeholder);
        }
        // Outside the block on purpose: the held queue has to be released before its work can be
        // waited for.
        picturetest::settlePictureDecoding();
        EXPECT_EQ(avatar.image().size(), c.shown);
        EXPECT_EQ(avatar.isAnimating(), c.animates);
        if (!c.animates)
            continue;
        // The view plays the frames and paints each.
        QSet<QRgb> seen;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // The mask drops the alpha byte, so 0xFFFF0000 is stored as 0xFF0000. The set collects
            // distinct colours from repeated grabs, however often one frame is caught.
            seen.insert(avatar.grab().toImage().pixel(20, 20) & 0xFFFFFF);
            return seen.size() >= 3;
        }));
        EXPECT_EQ(seen, (QSet<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));
    }
}
