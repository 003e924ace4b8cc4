// The emoji (our own GIFs, shared animations), the picker, the image preview's zoom, and chat
// pictures decoded off the main thread.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVChatImageView.h"
#include "Corvalo/Classroom/Chat/QVEmojiLibrary.h"
#include "Corvalo/Classroom/Chat/QVEmojiView.h"
#include "Corvalo/Classroom/Chat/QVPreviewController.h"
#include "Corvalo/CustomView/Common/QVPictures.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>

using namespace chattest;

// Collects the raw pixels of every first frame in a set. Two names that led to the same picture
// would collapse into one entry, and the set would hold fewer than 25.
TEST(Emoji, EveryNameOfTheListHasAnAnimationOfItsOwn)
{
    QSet<QByteArray> firstFrames;
    for (const QString &name : QVApp::gifList()) {
        // Created without a parent, so the pointer here is the sole owner.
        std::unique_ptr<QMovie> movie(QVControl::movieNamed(u"emoji/"_s + name, nullptr));
        ASSERT_TRUE(movie->isValid()) << name.toStdString();
        EXPECT_GT(movie->frameCount(), 1) << name.toStdString();
        // The current image belongs to whichever frame was decoded last, so the movie is put on
        // frame 0 before its size and pixels are read.
        ASSERT_TRUE(movie->jumpToFrame(0));
        EXPECT_EQ(movie->currentImage().size(), QSize(72, 72));
        const QImage frame = movie->currentImage();
        // This constructor copies the pixels, so the entry stays valid after the frame and the
        // movie are gone.
        firstFrames.insert(
            QByteArray(reinterpret_cast<const char *>(frame.constBits()), frame.sizeInBytes()));
    }
    EXPECT_EQ(firstFrames.size(), 25);
}

TEST(Emoji, AnimationsAreLoadedOnceAndShared)
{
    QMovie *first = QVEmojiLibrary::shared().movie(u"+1"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(QVEmojiLibrary::shared().movie(u"+1"_s), first);
    // The test never starts the movie: the library hands it out already running, so every view
    // that shows it follows the same animation.
    EXPECT_EQ(first->state(), QMovie::Running);
    // A name has to match exactly. An empty one, a path that leads to a real name and a real name
    // with its extension all give null.
    for (const QString &other : {u"nope"_s, u""_s, u"../+1"_s, u"+1.gif"_s})
        EXPECT_EQ(QVEmojiLibrary::shared().movie(other), nullptr);
}

namespace {

// The composer and the picker share one host window. The picker covers that host completely, so
// tests compare its geometry with the host's rectangle and can click beside the emojis.
class PickerTest : public ChatTest
{
protected:
    void SetUp() override
    {
        m_host.resize(900, 600);
        m_composer = new QVChatComposer(services, loader(), &ChatTest::fileSite, &m_host);
        m_composer->setEmojiHost(&m_host);
        m_host.show();
    }
    QWidget m_host;
    QVChatComposer *m_composer;
};

} // namespace

TEST_F(PickerTest, ThePickerOffersTheListAndSendsTheChosenEmoji)
{
    m_composer->selectEmojiAction();
    QVEmojiView *picker = m_composer->emojiView();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->geometry(), m_host.rect());
    ASSERT_EQ(picker->numberOfItems(), 25);
    EXPECT_EQ(picker->item(0)->gifName(), u"+1"_s);
    EXPECT_EQ(picker->item(24)->gifName(), u"thanks"_s);
    // Valid items run from 0 to 24; one past the end gives null.
    EXPECT_EQ(picker->item(25), nullptr);
    EXPECT_EQ(picker->item(1)->gifImageView()->movie(), QVEmojiLibrary::shared().movie(u"666"_s));

    // One click does three things: it sends the name as the body, uses message type 6 and hides
    // the picker.
    QTest::mouseClick(picker->item(1), Qt::LeftButton);
    ASSERT_EQ(services.sent.size(), 1);
    EXPECT_EQ(services.sent.first().body, u"666"_s);
    EXPECT_EQ(services.sent.first().msgType, 6);
    EXPECT_TRUE(picker->isHidden());

    m_composer->selectEmojiAction();
    EXPECT_EQ(m_composer->emojiView(), picker); // made once
    EXPECT_FALSE(picker->isHidden());
    // The item clicked before must not still look chosen when the picker opens again.
    for (int i = 0; i < picker->numberOfItems(); ++i)
        EXPECT_FALSE(picker->item(i)->isSelected());

    // This point lies in the picker but on no item, so the picker closes and the number of sent
    // messages stays at one.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, 5)); // outside the emojis
    EXPECT_TRUE(picker->isHidden());
    EXPECT_EQ(services.sent.size(), 1);
    // The picker is hidden at this moment and must follow the host's size all the same, or it
    // would reopen with the old one.
    m_host.resize(1000, 700);
    EXPECT_EQ(picker->geometry(), m_host.rect());
}

TEST_F(PickerTest, ANameWithoutAnAnimationShowsAnEmptyItem)
{
    // An item can stand alone without a picker. It keeps the name it was given even when no
    // animation belongs to it.
    QVEmojiCollectionViewItem item;
    item.setGifName(u"unknown"_s);
    EXPECT_EQ(item.gifImageView()->movie(), nullptr);
    EXPECT_EQ(item.gifName(), u"unknown"_s);
}

TEST_F(PickerTest, TwoZoomInsGive144AroundTheSameCentre)
{
    loader().storeData(address(u"Chat/p.png"_s), pngBytes(300, 200));
    QVPreviewController preview(loader());
    preview.setImageURL(QUrl(address(u"Chat/p.png"_s)));
    preview.presentAsModalWindow(&m_host);
    // The starting frame is read only once the picture has arrived, so that it is the frame of a
    // real picture.
    ASSERT_TRUE(waitFor([&] { return !preview.image().isNull(); }));
    const QRectF start = preview.imageFrame();
    preview.zoomInButton()->click();
    preview.zoomInButton()->click();
    EXPECT_NEAR(preview.imageFrame().width(), start.width() * 1.44, 1e-9);
    EXPECT_NEAR(preview.imageFrame().height(), start.height() * 1.44, 1e-9);
    EXPECT_NEAR(preview.imageFrame().center().x(), start.center().x(), 1e-9);
    EXPECT_NEAR(preview.imageFrame().center().y(), start.center().y(), 1e-9);
    // Zooming in multiplies by 1.2 and out by 0.8, so two steps out give 0.64 and one in plus one
    // out gives 0.96, not 1. Together with the earlier 1.44, the width ends at about 0.885 of the
    // start.
    preview.zoomOut();
    preview.zoomOut();
    preview.zoomIn();
    preview.zoomOut();
    EXPECT_NEAR(preview.imageFrame().width(), start.width() * 1.44 * 0.64 * 0.96, 1e-9);
    EXPECT_EQ(preview.windowTitle(), u"图片预览"_s);
    // A deep zoom paints without growing any picture.
    for (int i = 0; i < 40; ++i)
        preview.zoomIn();
    // After 40 more steps the frame is about 1,300 times its starting width (0.885 × 1.2^40). A
    // copy scaled to that size would be enormous, so painting must work from the 300 × 200
    // picture.
    const QImage painted = preview.grab().toImage();
    EXPECT_FALSE(painted.isNull());
    EXPECT_EQ(preview.image().size(), QSize(300, 200));
}

TEST_F(PickerTest, AnAddressNeverCachedOpensAnEmptyPreview)
{
    // Created on the heap because the preview deletes itself after closing. The guard turns null
    // when that has happened, which takes a turn of the event loop.
    QVPreviewController *preview = new QVPreviewController(loader());
    QPointer<QVPreviewController> guard(preview);
    preview->setImageURL(QUrl(address(u"Chat/never.png"_s)));
    preview->presentAsModalWindow(&m_host);
    EXPECT_TRUE(preview->isVisible());
    // Lets any decoding finish first, so that the empty image below is a result and not just an
    // early look.
    settlePictureDecoding();
    EXPECT_TRUE(preview->image().isNull());
    preview->close();
    ASSERT_TRUE(waitFor([&] { return guard.isNull(); }));
}

TEST_F(PickerTest, ClickingAChatImageOpensItsPreview)
{
    const QString key = u"Chat/click.png"_s;
    loader().storeData(address(key), pngBytes(80, 60));
    // The row gets no upload tracker; the message has an id, so nothing has to be uploaded.
    QVChannelUserCellView cell(QVChatRowContext{&app(), &loader(), nullptr, &ChatTest::fileSite}, &m_host);
    cell.resize(260, 100);
    cell.setMessageModel(message(1, key, {80, 60}, u"school-msg-3"_s));
    ASSERT_TRUE(waitFor([&] { return !cell.imageOrEmoji()->image().isNull(); }));
    emit cell.imageOrEmoji()->clicked();
    QVPreviewController *preview = m_host.findChild<QVPreviewController *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->imageURL(), QUrl(address(key)));
    EXPECT_TRUE(waitFor([&] { return preview->image().size() == QSize(80, 60); }));
    // Removed so that the search at the end could only find a preview opened by the click on the
    // emoji.
    delete preview;

    cell.setMessageModel(message(6, u"666"_s, {72, 72}));
    emit cell.imageOrEmoji()->clicked();
    EXPECT_EQ(m_host.findChild<QVPreviewController *>(), nullptr);
}

TEST_F(PickerTest, ChatPicturesAreDecodedOffTheMainThread)
{
    const QString key = u"Chat/queued.png"_s;
    loader().storeData(address(key), pngBytes(80, 60));
    QVChannelUserCellView cell(QVChatRowContext{&app(), &loader(), nullptr, &ChatTest::fileSite}, &m_host);
    cell.resize(260, 100);
    QVChatImageView *view = cell.imageOrEmoji();
    QVPreviewController preview(loader());
    {
        // While this object holds the decoding queue, cached bytes can arrive but no picture can
        // be finished, which makes the moment between the two observable.
        picturetest::HeldDecodingQueue busy;
        QSignalSpy loaded(view, &QVChatImageView::imageLoaded);
        cell.setMessageModel(message(1, key, {80, 60}, u"school-msg-4"_s));
        // wait() counts only signals emitted after it began, so this also shows that the bytes
        // arrive later and not during setMessageModel().
        ASSERT_TRUE(loaded.wait());
        EXPECT_TRUE(view->image().isNull()) << "the bytes are there, their decoding waits for the queue";
        preview.setImageURL(QUrl(address(key)));
        preview.presentAsModalWindow(&m_host);
        EXPECT_TRUE(preview.isVisible());
        EXPECT_TRUE(preview.image().isNull());
        // This preview is deleted while its picture is still queued; the result that comes later
        // must not touch the destroyed object.
        auto *closed = new QVPreviewController(loader());
        closed->setImageURL(QUrl(address(key)));
        closed->presentAsModalWindow(&m_host);
        delete closed; // its picture lands after it is gone
        busy.release();
        EXPECT_TRUE(waitFor([&] { return view->image().size() == QSize(80, 60); }));
        EXPECT_TRUE(waitFor([&] { return preview.image().size() == QSize(80, 60); }));
    }
    {
        // The row shows an emoji before its earlier picture is decoded: the picture never lands.
        picturetest::HeldDecodingQueue busy;
        QSignalSpy loaded(view, &QVChatImageView::imageLoaded);
        cell.setMessageModel(message(1, key, {80, 60}, u"school-msg-5"_s));
        ASSERT_TRUE(loaded.wait());
        cell.setMessageModel(message(6, u"666"_s, {72, 72}));
        busy.release();
        // The check that follows is for something that must not happen, so the queue has to be
        // empty first. Without this the image might be null only because decoding had not
        // finished.
        settlePictureDecoding();
        EXPECT_TRUE(view->image().isNull());
        EXPECT_EQ(view->emoji(), QVEmojiLibrary::shared().movie(u"666"_s));
    }
}
