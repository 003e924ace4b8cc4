// Composing: the 150-unit limit, Return and Shift+Return, and pictures from a file, a snip or the
// clipboard.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace chattest;

namespace {

// Gives each test a composer that is shown, so that it can take focus and keys, joined to the
// services object whose sent list and captures count the tests read.
class ChatComposerTest : public ChatTest
{
protected:
    void SetUp() override
    {
        m_composer = std::make_unique<QVChatComposer>(services, loader(), &ChatTest::fileSite);
        m_composer->resize(260, 130);
        m_composer->show();
        // The clipboard is shared by the whole process; an image left there by an earlier test
        // could be sent in the snip test.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // Leftover warnings are top-level widgets not owned by the fixture. Deleting them lets
        // warnings() in the next test count just its own.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QVWarningViewController *>(w))
                delete w;
        }
    }

    QPlainTextEdit *input() const { return m_composer->inputTextView(); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(input(), key, modifiers);
        // Lets work queued by the key press finish before the test looks at the result.
        QCoreApplication::processEvents();
    }
    static QList<QVWarningViewController *> warnings()
    {
        QList<QVWarningViewController *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *warning = qobject_cast<QVWarningViewController *>(w); warning && warning->isVisible())
                found.append(warning);
        }
        return found;
    }

    std::unique_ptr<QVChatComposer> m_composer;
};

} // namespace

TEST_F(ChatComposerTest, ExactlyOneHundredFiftyUnitsAreSentOneMoreIsRefused)
{
    // The limit itself is allowed. size() counts UTF-16 units, so one emoji outside the BMP uses
    // two of the 150.
    EXPECT_TRUE(m_composer->sendText(QString(150, u'a')));
    ASSERT_EQ(services.sent.size(), 1);
    EXPECT_EQ(services.sent.first().msgType, 0);
    EXPECT_EQ(services.sent.first().body.size(), 150);

    // sendText() gets its text as an argument, so this different text in the field shows whether a
    // refusal leaves the user's input alone.
    input()->setPlainText(u"kept"_s);
    EXPECT_FALSE(m_composer->sendText(QString(151, u'a')));
    EXPECT_EQ(services.sent.size(), 1);
    const auto shown = warnings();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->titleMessage(), u"发送消息内容超长"_s);
    EXPECT_EQ(shown.first()->message(), u"请分条发送"_s);
    EXPECT_EQ(input()->toPlainText(), u"kept"_s);
}

TEST_F(ChatComposerTest, TypingPastTheLimitIsCutAndCounted)
{
    // The emoji takes two units: after 149 letters it would end at 151, and a cut at 150 would
    // leave half a surrogate pair, so 149 remain. After 148 letters it ends exactly at 150 and
    // stays.
    const struct
    {
        QString pasted;
        qsizetype kept;
    } cases[] = {
        {QString(160, u'x'), 150},
        {QString(149, u'x') + u"😀"_s, 149}, // the emoji at the cut is left out whole
        {QString(148, u'x') + u"😀"_s, 150},
    };
    for (const auto &c : cases) {
        input()->clear();
        input()->insertPlainText(c.pasted);
        QCoreApplication::processEvents();
        EXPECT_EQ(input()->toPlainText().size(), c.kept);
        EXPECT_EQ(m_composer->textCount()->text(), u"%1/150"_s.arg(c.kept));
    }
}

TEST_F(ChatComposerTest, ReturnSendsAndShiftReturnBreaksTheLine)
{
    input()->setFocus();
    // Text of nothing but blanks is not sent, yet Return is still consumed and adds no line break.
    input()->setPlainText(u"   "_s);
    press(Qt::Key_Return);
    EXPECT_TRUE(services.sent.isEmpty());
    EXPECT_EQ(input()->toPlainText(), u"   "_s); // nothing inserted

    input()->setPlainText(u"hello"_s);
    // setPlainText() leaves the cursor at the start, so without this move the line break would
    // land before "hello".
    input()->moveCursor(QTextCursor::End);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(input()->toPlainText(), u"hello\n"_s);
    EXPECT_TRUE(services.sent.isEmpty());

    QTest::keyClicks(input(), u"world"_s);
    press(Qt::Key_Return);
    ASSERT_EQ(services.sent.size(), 1);
    EXPECT_EQ(services.sent.first().body, u"hello\nworld"_s);
    EXPECT_TRUE(input()->toPlainText().isEmpty());
    // Sending empties the field, and the tip and the counter must follow it back to their starting
    // state.
    EXPECT_FALSE(m_composer->inputTip()->isHidden());
    EXPECT_EQ(m_composer->textCount()->text(), u"0/150"_s);

    input()->setPlainText(u"by button"_s);
    m_composer->sendButton()->click();
    EXPECT_EQ(services.sent.last().body, u"by button"_s);
}

TEST_F(ChatComposerTest, TheChosenFileIsStoredUnderItsAddressAndSentAsALocalRow)
{
    QTemporaryDir files;
    const QString path = files.filePath(u"photo.png"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes(64, 48));
    // Closing flushes the bytes to disk, so the composer reads a complete picture.
    file.close();

    m_composer->selectImageAction();
    QFileDialog *panel = m_composer->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->nameFilters().join(u' ').contains(u"*.JPEG"_s));
    // Emitting the dialog's signal takes the place of a user's choice, so no real dialog has to be
    // operated.
    emit panel->fileSelected(path);
    ASSERT_EQ(services.sent.size(), 1);
    const auto &sent = services.sent.first();
    EXPECT_EQ(sent.msgType, 1);
    // The row goes out marked as not yet uploaded, so the picture must be found locally; the cache
    // check below proves that its exact bytes are stored under the address made from the body.
    EXPECT_FALSE(sent.uploaded);
    // The body is a generated name that keeps nothing of "photo" but carries the png extension.
    EXPECT_TRUE(QRegularExpression(u"^Chat/OSX_[A-Z0-9]{4}_[0-9]+\\.png$"_s).match(sent.body).hasMatch());
    EXPECT_EQ(loader().cachedData(address(sent.body)), pngBytes(64, 48));
    panel->close();
}

TEST_F(ChatComposerTest, EmptyOrUndecodableFilesAreRefused)
{
    QTemporaryDir files;
    const QString empty = files.filePath(u"empty.png"_s), text = files.filePath(u"notes.jpg"_s);
    // Opening for writing is enough to create the file with zero bytes; the temporary QFile closes
    // it at once.
    QFile(empty).open(QIODevice::WriteOnly);
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("just text");
    notes.close();
    m_composer->selectImageAction();
    // Three ways to fail through the same open panel: no bytes, bytes that are not a picture
    // despite the .jpg name, and a path that does not exist.
    for (const QString &path : {empty, text, files.filePath(u"missing.png"_s)})
        emit m_composer->openPanel()->fileSelected(path);
    EXPECT_TRUE(services.sent.isEmpty());
    m_composer->openPanel()->close();
}

TEST_F(ChatComposerTest, ASnipSendsTheNotifiedImageOrTheClipboardsImage)
{
    m_composer->snipButton()->click();
    EXPECT_EQ(services.captures, 1);

    QImage snip(30, 20, QImage::Format_ARGB32);
    snip.fill(Qt::red);
    // Posting the notification plays the part of a finished capture, with the picture carried in
    // its data.
    NotificationCenter::defaultCenter().post(u"kNotifyCaptureEnd"_s, {{u"image"_s, snip}});
    ASSERT_EQ(services.sent.size(), 1);
    // The two pictures differ in size, 30 by 20 and 12 by 34, so the decoded size tells which
    // source was used.
    EXPECT_EQ(QVPictureDecoder::decode(*loader().cachedData(address(services.sent.last().body))).size(),
              QSize(30, 20));

    // Nothing in the notification: the image found only on the clipboard goes, and the clipboard
    // is cleared.
    QImage pasted(12, 34, QImage::Format_ARGB32);
    pasted.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(pasted);
    NotificationCenter::defaultCenter().post(u"kNotifyCaptureEnd"_s);
    ASSERT_EQ(services.sent.size(), 2);
    EXPECT_EQ(QVPictureDecoder::decode(*loader().cachedData(address(services.sent.last().body))).size(),
              QSize(12, 34));
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    // This time neither the notification nor the emptied clipboard holds a picture, so the count
    // stays at 2. It would rise to 3 if the blue picture had been left on the clipboard.
    NotificationCenter::defaultCenter().post(u"kNotifyCaptureEnd"_s);
    EXPECT_EQ(services.sent.size(), 2);
    for (const auto &sent : services.sent)
        EXPECT_FALSE(sent.uploaded);
}
