// The chat and member row: what each kind of row shows, peers' text as characters, the flower
// row's one or two lines, reuse of a row, and the upload of the user's own picture.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatBodyText.h"
#include "Corvalo/Classroom/Chat/QVChatImageView.h"
#include "Corvalo/Classroom/Chat/QVChatText.h"
#include "Corvalo/Classroom/Chat/QVChatUploads.h"
#include "Corvalo/Classroom/Chat/QVEmojiLibrary.h"
#include "Corvalo/CustomView/QVTagTextField/QVTagTextField.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

using namespace chattest;

namespace {

// A visible row and its upload tracker share the recording services and the test's own image
// cache. A test stores bytes under address(key), hands the row a message or a member, and then
// reads the row's widgets and whatever reached the services. The same row is often given several
// models in turn, because anything left over from the previous one would show up as a failure.
class ChatRowTest : public ChatTest
{
protected:
    void SetUp() override
    {
        m_uploads = std::make_unique<QVChatUploads>(services, loader());
        m_cell = std::make_unique<QVChannelUserCellView>(
            QVChatRowContext{&app(), &loader(), m_uploads.get(), &ChatTest::fileSite});
        m_cell->resize(260, 120);
        m_cell->show();
    }

    // For rich text, text() returns the HTML source, so it is rendered through a document first.
    // Escaped markup then comes back as the characters a user sees and can be compared with the
    // message body itself.
    static QString shownText(const QVChatBodyText *label)
    {
        if (label->textFormat() == Qt::PlainText)
            return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }

    // Records the members in the order of the button presses, so a press that reports nothing
    // leaves no entry.
    class Delegate : public QVChannelUserCellViewDelegate
    {
    public:
        void upMICWithUserModel(const QVMember &member) override { members.append(member); }
        QList<QVMember> members;
    };

    // Declared before the row, which holds a raw pointer to it: members are destroyed in reverse
    // order, so the row goes first.
    std::unique_ptr<QVChatUploads> m_uploads;
    std::unique_ptr<QVChannelUserCellView> m_cell;
};

} // namespace

TEST_F(ChatRowTest, PeersTextIsShownAsTheCharactersItHolds)
{
    // If these tags were taken as markup, they would vanish from the shown text and the comparison
    // with the body would fail.
    const QString hostile = u"<b>x</b><img src=x>"_s;
    const struct
    {
        QString body;
        bool rich; // only text with links is given as rich text, and then escaped
    } cases[] = {
        {hostile, false},
        {hostile + u" https://a.example/x"_s, true},
        {u"line one\nline two"_s, false},
    };
    for (const auto &c : cases) {
        m_cell->setMessageModel(message(0, c.body, {200, 40}, u"id"_s, u"<i>Eve</i>"_s));
        EXPECT_EQ(m_cell->content()->textFormat(), c.rich ? Qt::RichText : Qt::PlainText);
        EXPECT_EQ(shownText(m_cell->content()), c.body);
        EXPECT_FALSE(m_cell->content()->isHidden());
        EXPECT_TRUE(m_cell->imageOrEmoji()->isHidden());
        EXPECT_EQ(m_cell->name()->textFormat(), Qt::PlainText);
        EXPECT_EQ(m_cell->name()->text(), u"<i>Eve</i>"_s);
        // Qt displays a tooltip that looks like HTML as rich text, so the name has to be escaped
        // there. Parsing the tooltip as HTML must give the name back unchanged.
        QTextDocument tip;
        tip.setHtml(m_cell->toolTip());
        EXPECT_EQ(tip.toPlainText(), u"<i>Eve</i>"_s);
    }
}

TEST_F(ChatRowTest, MissingBodyAndNameHaveTheirStandIns)
{
    // Both the body and the name are null strings here, while the message still has a content
    // object and a role.
    auto m = message(0, QString(), {100, 20}, u"id"_s, QString());
    m_cell->setMessageModel(m);
    EXPECT_EQ(m_cell->content()->text(), u"异常消息"_s);
    EXPECT_EQ(m_cell->name()->text(), u"未知"_s);
    EXPECT_EQ(m_cell->tagView()->type(), 2);
}

TEST_F(ChatRowTest, ActivatedLinksOpenOnlyForHttpAndHttps)
{
    QList<QUrl> opened;
    // The opener is static and outlives this test, while the lambda refers to a local list. It is
    // therefore reset before the test ends; otherwise a link activated later would append to a
    // destroyed list.
    QVChatText::setURLOpener([&](const QUrl &url) { return opened.append(url), true; });
    m_cell->setMessageModel(message(0, u"see https://a.example/x."_s));
    // The signal is emitted directly, so the handler has to judge each address by itself, even
    // those that do not occur in the row's text.
    for (const QString &link : {u"https://a.example/x"_s, u"javascript:alert(1)"_s, u"file:///etc/passwd"_s})
        emit m_cell->content()->linkActivated(link);
    QVChatText::setURLOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://a.example/x"_s)});
}

TEST_F(ChatRowTest, TheFlowerRowIsOneLineUpTo17AndTwoFrom18)
{
    // The two heights are the two sides of the limit. Both passes use the same row, so the second
    // also shows that the first pass's flower label was removed and not just covered.
    for (const qreal height : {17.0, 18.0}) {
        m_cell->setMessageModel(message(8, u"小明"_s, {200, height}));
        QTextDocument shown;
        shown.setHtml(m_cell->giftContentLabel()->text());
        // toRawText() keeps the no-break space that toPlainText() would turn into an ordinary one.
        // It also leaves a line break as U+2028, which is replaced here to keep the expected
        // strings readable.
        const QString text = shown.toRawText().replace(QChar::LineSeparator, u'\n');
        const bool twoLines = height > 17;
        EXPECT_TRUE(text.contains(twoLines ? u"小明\n送给老师一朵\u00A0"_s : u"小明送给老师一朵\u00A0"_s))
            << text.toStdString();
        EXPECT_FALSE(m_cell->giftContentLabel()->isHidden());
        EXPECT_TRUE(m_cell->headView()->isHidden());
        EXPECT_TRUE(m_cell->content()->isHidden());
        EXPECT_TRUE(m_cell->imageOrEmoji()->isHidden());
        ASSERT_NE(m_cell->flowerImagView(), nullptr);
        EXPECT_EQ(m_cell->flowerImagView()->size(), QSize(15, 15));
        EXPECT_EQ(m_cell->giftContentLabel()->findChildren<QLabel *>().size(), 1); // the old mark went
        // The mark follows the measured part: wider with the name on the same line.
        const int x = m_cell->flowerImagView()->x();
        EXPECT_GT(x, m_cell->giftContentLabel()->width() / 2);
    }
}

TEST_F(ChatRowTest, HandUpRowsShowTheFirstMarkOrThePlace)
{
    app().setListType(2);
    // Place 1 gets the mark and no number; place 3 gets "3." and no mark. Running both on one row
    // checks that the mark is hidden again.
    const struct
    {
        quint64 ranking;
        bool firstMark;
        QString place;
    } cases[] = {{1, true, {}}, {3, false, u"3."_s}};
    for (const auto &c : cases) {
        auto member = addMember(app().handupUsers(), u"7"_s, u"小明"_s, c.ranking);
        m_cell->setChannelUserModel(member);
        EXPECT_EQ(!m_cell->firstIcon()->isHidden(), c.firstMark);
        EXPECT_EQ(!m_cell->sequenceText()->isHidden(), !c.firstMark);
        if (!c.firstMark)
            EXPECT_EQ(m_cell->sequenceText()->text(), c.place);
        EXPECT_TRUE(m_cell->toolTip().isEmpty());
        EXPECT_TRUE(m_cell->upMICButtonView()->isHidden());
    }
}

TEST_F(ChatRowTest, ThePhoneMarkGoesWhenTheRowIsReused)
{
    // With list type 1 the tooltip carries the escaped name, whereas the hand-up rows of type 2
    // leave it empty.
    app().setListType(1);
    auto phone = addMember(app().liveUsers(), u"8"_s, u"<b>Bob</b>"_s);
    phone->deviceType = 2;
    m_cell->setChannelUserModel(phone);
    EXPECT_TRUE(m_cell->hasClientIcon());
    EXPECT_EQ(m_cell->name()->text(), u"<b>Bob</b>"_s);
    QTextDocument tip;
    tip.setHtml(m_cell->toolTip());
    EXPECT_EQ(tip.toPlainText(), u"<b>Bob</b>"_s);
    // The second member has another device type, so an icon still present now could only be left
    // from the first.
    auto desktop = addMember(app().liveUsers(), u"9"_s, u"Ann"_s);
    desktop->deviceType = 1;
    m_cell->setChannelUserModel(desktop);
    EXPECT_FALSE(m_cell->hasClientIcon());
    EXPECT_EQ(m_cell->messageModel(), nullptr);
}

TEST_F(ChatRowTest, TheMicrophoneButtonAsksTheDelegate)
{
    Delegate delegate;
    m_cell->setDelegate(&delegate);
    // The delegate is already set, so only the lack of a member can stop this call. The list
    // compared below holds exactly one entry, which proves that nothing was reported here.
    m_cell->upMICButton(); // no member yet
    app().setListType(1);
    auto member = addMember(app().liveUsers(), u"8"_s, u"Bob"_s);
    m_cell->setChannelUserModel(member);
    m_cell->upMICButton();
    EXPECT_EQ(delegate.members, QList<QVMember>{member});
    m_cell->setChannelUserModel(nullptr); // only hides the button
    EXPECT_EQ(m_cell->channelUserModel(), member);
}

TEST_F(ChatRowTest, ARowDrawnAgainDuringItsUploadDoesNotUploadAgain)
{
    const QString key = u"Chat/OSX_AB12_1.png"_s;
    loader().storeData(address(key), pngBytes(60, 40));
    // The empty id marks the message as a local one that still has to be uploaded.
    auto local = message(1, key, {60, 40}, {});
    // The index is set before the message, because setting the message starts the upload and the
    // pending row recorded for it is this index, 4.
    m_cell->setIndex(4);
    m_cell->setMessageModel(local);
    ASSERT_TRUE(waitFor([&] { return services.uploads.size() == 1; }));
    // Showing another message and then the first one again is what scrolling does to a reused row.
    m_cell->setMessageModel(message(0, u"other"_s));
    m_cell->setIndex(4);
    m_cell->setMessageModel(local);
    // The first upload needed the event loop to reach the services. A second one started by
    // mistake gets the same chance before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(services.uploads.size(), 1);
    EXPECT_EQ(app().uploadingRows(), QList<qint64>{4});
    // The bytes sent are those in the cache, not a picture encoded again.
    EXPECT_EQ(services.uploads.first().data, pngBytes(60, 40));
    EXPECT_EQ(services.uploads.first().key, key);
    EXPECT_EQ(m_cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::Uploading);
    // The spinner starts at 0.05 before any progress is reported; the reported 0.5 is then shown
    // as it is.
    EXPECT_DOUBLE_EQ(m_cell->imageOrEmoji()->progress(), 0.05);

    services.uploads.first().progress(0.5);
    EXPECT_DOUBLE_EQ(m_cell->imageOrEmoji()->progress(), 0.5);
    // Only the storage answer triggers the chat message, which carries the key as its body and is
    // sent as already uploaded.
    services.uploads.first().success(QJsonObject{{u"key"_s, key}});
    ASSERT_EQ(services.sent.size(), 1);
    EXPECT_EQ(services.sent.first().body, key);
    EXPECT_EQ(services.sent.first().msgType, 1);
    EXPECT_TRUE(services.sent.first().uploaded);

    // The echo has an id: no mask, no spinner, no upload.
    m_cell->setMessageModel(message(1, key, {60, 40}, u"school-msg-1"_s));
    EXPECT_EQ(m_cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::None);
}

TEST_F(ChatRowTest, AFailedUploadMarksTheRowAndSendsNothing)
{
    // One key per way to fail: the storage refuses the file, or it reports success without
    // returning a key. The second upload starts although the first one failed in the same row.
    const QString keys[] = {u"Chat/refused.png"_s, u"Chat/nokey.png"_s};
    for (const QString &key : keys)
        loader().storeData(address(key), pngBytes(30, 30));
    m_cell->setMessageModel(message(1, keys[0], {30, 30}, {}));
    ASSERT_TRUE(waitFor([&] { return services.uploads.size() == 1; }));
    services.uploads.last().failure();
    EXPECT_EQ(m_cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::Failed);
    EXPECT_EQ(m_uploads->state(keys[0]), QVChatUploads::State::Failed);

    m_cell->setMessageModel(message(1, keys[1], {30, 30}, {}));
    ASSERT_TRUE(waitFor([&] { return services.uploads.size() == 2; }));
    services.uploads.last().success(QJsonObject{{u"hash"_s, u"x"_s}}); // a storage answer without "key"
    EXPECT_EQ(m_uploads->state(keys[1]), QVChatUploads::State::Failed);
    // Checked once at the end, so it covers both failures.
    EXPECT_TRUE(services.sent.isEmpty());
}

TEST_F(ChatRowTest, AnEmptyCachedPictureIsNeverUploaded)
{
    const QString key = u"Chat/empty.png"_s;
    loader().storeData(address(key), QByteArray("not a picture"));
    // The bytes are in the cache but do not decode as a picture. The call returns before that is
    // known, hence the wait for the failed state.
    m_uploads->ensureStarted(key, address(key));
    ASSERT_TRUE(waitFor([&] { return m_uploads->state(key) == QVChatUploads::State::Failed; }));
    EXPECT_TRUE(services.uploads.isEmpty());
}

TEST_F(ChatRowTest, AnEmojiInARowThatShowedAnUploadHasNoMask)
{
    const QString key = u"Chat/up.png"_s;
    loader().storeData(address(key), pngBytes(30, 30));
    m_cell->setMessageModel(message(1, key, {30, 30}, {}));
    // Checked without waiting: the mask is there as soon as the message is set, before the upload
    // has to reach the services.
    ASSERT_EQ(m_cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::Uploading);
    // The upload has not been answered, so its state still exists while the row already shows
    // something else.
    m_cell->setMessageModel(message(6, u"666"_s, {72, 72}));
    EXPECT_EQ(m_cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::None);
    EXPECT_EQ(m_cell->imageOrEmoji()->emoji(), QVEmojiLibrary::shared().movie(u"666"_s));
    EXPECT_EQ(m_cell->imageOrEmoji()->size(), QSize(72, 72));
    m_cell->setMessageModel(message(6, u"../../secret"_s, {72, 72}));
    EXPECT_EQ(m_cell->imageOrEmoji()->emoji(), nullptr); // any other name draws nothing
}

TEST_F(ChatRowTest, PlainTextBecomesSelectableWhenThePointerComesNear)
{
    m_cell->setMessageModel(message(0, u"copy me"_s));
    // Selection is off until an Enter event arrives, which is sent by hand below, so the test does
    // not depend on the real pointer.
    EXPECT_EQ(m_cell->content()->textInteractionFlags(), Qt::NoTextInteraction);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(m_cell->content(), &enter);
    EXPECT_TRUE(m_cell->content()->textInteractionFlags() & Qt::TextSelectableByMouse);
    m_cell->setMessageModel(message(0, u"link https://a.example/x"_s));
    // A label emits linkActivated for a mouse click only with this flag, so a text with a link
    // must have it without a further Enter event.
    EXPECT_TRUE(m_cell->content()->textInteractionFlags() & Qt::LinksAccessibleByMouse);
}
