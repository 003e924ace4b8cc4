// The rules that shape chat content, as tables: body sizes, the 150-unit cut, links, storage keys
// and the bounds of picture decoding.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVChatText.h"

#include <QRegularExpression>
#include <QTextDocument>

using namespace chattest;

TEST(ChatLayout, ImageBodiesWiderThan220AreScaledToIt)
{
    const struct
    {
        QSizeF picture, body;
    } cases[] = {
        {{440, 300}, {220, 150}}, {{200, 300}, {200, 300}}, {{220, 40}, {220, 40}},
        {{221, 221}, {220, 220}}, {{1000, 10}, {220, 2.2}}, {{0, 0}, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVChatLayout::imageBodySize(c.picture), c.body)
            << c.picture.width() << "x" << c.picture.height();
    EXPECT_EQ(QVChatLayout::emojiBodySize(), QSizeF(72, 72));
}

TEST(ChatLayout, TextIsMeasuredIn13PointsWrappedAt200)
{
    const QSizeF one = QVChatLayout::textBodySize(u"你好"_s);
    EXPECT_GT(one.height(), 0);
    EXPECT_LE(one.width(), 200);
    // Even at 13 units a character, 120 of them need about 1560, nearly eight lines of 200, so the
    // height check below has room for differences between fonts.
    const QSizeF many = QVChatLayout::textBodySize(QString(120, u'字'));
    EXPECT_LE(many.width(), 200);
    EXPECT_GT(many.height(), 3 * one.height());
    auto m = message(0, u"x"_s, {10, 20});
    // The row adds 40 to the body's height of 20. A null message takes no height.
    EXPECT_EQ(QVChatLayout::chatRowHeight(m.get()), 60);
    EXPECT_EQ(QVChatLayout::chatRowHeight(nullptr), 0);
}

// The limit counts UTF-16 units, not characters. With 149 letters and an emoji the text has 151
// units, and a cut at 150 would leave a lone high surrogate, so the whole emoji goes and 149
// remain. With 148 letters the emoji ends exactly at 150 and stays.
TEST(ChatLayout, TheCutKeeps150UnitsAndNeverHalfASurrogatePair)
{
    const QString grin = u"😀"_s; // two UTF-16 units
    const struct
    {
        QString text;
        qsizetype kept;
    } cases[] = {
        {QString(150, u'a'), 150},
        {QString(151, u'a'), 150},
        {QString(149, u'a') + grin, 149}, // the emoji would straddle the cut
        {QString(148, u'a') + grin + u"b"_s, 150},
        {QString(148, u'a') + grin, 150},
        {u"short"_s, 5},
    };
    for (const auto &c : cases) {
        const QString cut = QVChatLayout::cutToLimit(c.text);
        EXPECT_EQ(cut.size(), c.kept) << c.text.size();
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate());
        EXPECT_TRUE(c.text.startsWith(cut));
    }
    EXPECT_EQ(QVChatLayout::counterText(150), u"150/150"_s);
    EXPECT_EQ(QVChatLayout::counterText(0), u"0/150"_s);
}

// Punctuation that ends a sentence is left out of the link, while the ampersand inside a query
// stays. The scheme is matched in either case, and the link keeps the spelling of the text.
TEST(ChatText, OnlyHttpAndHttpsAddressesBecomeLinks)
{
    const struct
    {
        QString text;
        QStringList links;
    } cases[] = {
        {u"see https://a.example/path."_s, {u"https://a.example/path"_s}},
        {u"http://x.example/?q=1&r=2, then"_s, {u"http://x.example/?q=1&r=2"_s}},
        {u"HTTPS://UPPER.example/A"_s, {u"HTTPS://UPPER.example/A"_s}},
        {u"two http://a.example and https://b.example/x"_s,
         {u"http://a.example"_s, u"https://b.example/x"_s}},
        {u"file:///etc/passwd"_s, {}},
        {u"ftp://files.example/a.zip"_s, {}},
        {u"javascript:alert(1)"_s, {}},
        {u"no address here"_s, {}},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const auto &link : QVChatText::links(c.text)) {
            found.append(link.url);
            // Start and length must point into the original text, so that the link can be cut out
            // of it exactly.
            EXPECT_EQ(c.text.mid(link.start, link.length), link.url);
        }
        EXPECT_EQ(found, c.links) << c.text.toStdString();
    }
}

// The text goes through HTML and back and must come out the same. An entity typed by the user has
// to stay visible as typed, and the line break with two spaces would collapse if it were passed on
// as ordinary HTML white space.
TEST(ChatText, MarkupInTheTextStaysCharacters)
{
    for (const QString &text :
         {u"<b>x</b><img src=x> https://a.example/?<i>"_s, u"a &amp; b\n  c https://b.example"_s}) {
        QTextDocument shown;
        shown.setHtml(QVChatText::judgeURLWithString(text));
        EXPECT_EQ(shown.toPlainText(), text);
        QTextDocument tip;
        tip.setHtml(QVChatText::plainToolTip(text));
        EXPECT_EQ(tip.toPlainText(), text);
    }
    EXPECT_TRUE(QVChatText::judgeURLWithString(u"go https://a.example/x now"_s)
                    .contains(u"<a href=\"https://a.example/x\">"_s));
}

TEST(ChatText, TheSchemeIsCheckedBeforeALinkOpens)
{
    QList<QUrl> opened;
    // The opener records the address and reports success, so no browser starts during the test.
    QVChatText::setURLOpener([&](const QUrl &url) { return opened.append(url), true; });
    const struct
    {
        QString link;
        bool opens;
    } cases[] = {
        {u"https://a.example/x"_s, true}, {u"http://b.example"_s, true},   {u"javascript:alert(1)"_s, false},
        {u"file:///etc/passwd"_s, false}, {u"ftp://c.example/f"_s, false}, {u"https:///nohost"_s, false},
        {u"data:text/html,hi"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVChatText::openLink(c.link), c.opens) << c.link.toStdString();
    // The opener outlives this test, and the lambda refers to a local list, so it has to be taken
    // out before the function returns.
    QVChatText::setURLOpener({});
    // The order counts too. The address without a host is missing here although its scheme is
    // allowed.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(u"https://a.example/x"_s), QUrl(u"http://b.example"_s)}));
}

TEST(ChatImages, OnlyRelativeStorageKeysNamePictures)
{
    const struct
    {
        QString key;
        bool accepted;
    } cases[] = {
        {u"Chat/OSX_AB12_1700000000000.png"_s, true},
        {u"Chat/IOS_x-1.jpg"_s, true},
        {u"/Chat/x.png"_s, false},
        {u"https://evil.example/x.png"_s, false},
        {u"//evil.example/x.png"_s, false},
        {u"Chat/../../etc/passwd"_s, false},
        {u".."_s, false},
        {u"Chat//x.png"_s, false},
        {u"Chat\\x.png"_s, false},
        {u"Chat/x y.png"_s, false},
        {u"Chat/x.png?a=b"_s, false},
        {u""_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QVChatImages::isStorageKey(c.key), c.accepted) << c.key.toStdString();
        // A refused key gives an empty address, so the rule holds even for a caller that doesn't
        // check the key first.
        EXPECT_EQ(QVChatImages::imageAddress(kFileSite, c.key).isEmpty(), !c.accepted);
    }
    EXPECT_EQ(QVChatImages::imageAddress(kFileSite, u"Chat/a.png"_s), u"https://files.test/Chat/a.png"_s);
}

TEST(ChatImages, StorageKeysKeepTheirForm)
{
    EXPECT_EQ(QVChatImages::makeStorageKey(u"png"_s, 1700000000123, u"A1B2"_s),
              u"Chat/OSX_A1B2_1700000000123.png"_s);
    const QRegularExpression form(u"^Chat/OSX_[A-Z0-9]{4}_[0-9]{13}\\.jpg$"_s);
    QSet<QString> randoms;
    for (int i = 0; i < 20; ++i) {
        const QString key = QVChatImages::makeStorageKey(u"jpg"_s);
        EXPECT_TRUE(form.match(key).hasMatch()) << key.toStdString();
        EXPECT_TRUE(QVChatImages::isStorageKey(key));
        // The prefix "Chat/OSX_" is nine characters long, so the four random ones start at index
        // 9.
        randoms.insert(key.mid(9, 4));
    }
    // Four characters out of 36 give about 1.68 million values, so 20 draws hardly ever repeat.
    // The looser bound tolerates chance but catches a constant.
    EXPECT_GT(randoms.size(), 15);
}

// Bytes that match no known signature fall back to png, as the BM case shows. Lengths are passed
// where needed: the zero byte in the TIFF signature would otherwise end the string early.
TEST(ChatImages, ExtensionsComeFromTheBytes)
{
    const struct
    {
        QByteArray bytes;
        QString extension;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), u"jpg"_s},
        {QByteArray("GIF89a"), u"gif"_s},
        {QByteArray("II*\0", 4), u"tiff"_s},
        {pngBytes(2, 2), u"png"_s},
        {QByteArray("BM....."), u"png"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVChatImages::extensionOfData(c.bytes), c.extension);
}

TEST(ChatImages, DecodingIsBounded)
{
    EXPECT_EQ(QVPictureDecoder::pictureSize(pngBytes(40, 30)), QSize(40, 30));
    EXPECT_FALSE(QVPictureDecoder::decode(pngBytes(40, 30)).isNull());
    // Headers that promise more than the bounds are refused before anything is allocated.
    const QByteArray huge = QByteArray("P6\n10000 10000\n255\n") + QByteArray(64, '\0');
    const QByteArray tooManyPixels = QByteArray("P6\n8000 8000\n255\n") + QByteArray(64, '\0');
    for (const QByteArray &bytes : {huge, tooManyPixels, QByteArray(), QByteArray("not a picture at all")}) {
        EXPECT_FALSE(QVPictureDecoder::pictureSize(bytes).has_value());
        EXPECT_TRUE(QVPictureDecoder::decode(bytes).isNull());
    }
    // One byte over the limit is refused whatever the content.
    EXPECT_FALSE(QVPictureDecoder::pictureSize(QByteArray(QVPictureDecoder::kMaxBytes + 1, 'x')).has_value());
    const QByteArray encoded = QVChatImages::encode(QImage(5, 6, QImage::Format_RGB32));
    EXPECT_EQ(QVPictureDecoder::pictureSize(encoded), QSize(5, 6));
    // A null image encodes to empty bytes, which a caller can test for.
    EXPECT_TRUE(QVChatImages::encode(QImage()).isEmpty());
}

// Formats are told by content, so a bitmap is refused even though it is well formed. The 9000 x 10
// picture has only 90,000 pixels and fails on its side length; 7000 x 7000, or 49 million pixels,
// is refused, while 6000 x 6000, or 36 million, is still read.
TEST(ChatImages, OnlyTheSendingSidesRasterFormatsAreReadAndWithinTheBounds)
{
    QImage bitmap(7, 5, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    const struct
    {
        const char *name;
        QByteArray bytes;
        std::optional<QSize> size;
    } cases[] = {
        {"png", pngBytes(40, 30), QSize(40, 30)},
        {"jpeg", jpegDeclaring(4, 3), QSize(4, 3)},
        {"gif", gifBytes(), QSize(1, 1)},
        {"svg", svgBytes(), std::nullopt},
        {"svg behind an xml declaration", "<?xml version=\"1.0\"?>" + svgBytes(), std::nullopt},
        {"bmp", encoded(bitmap, "BMP"), std::nullopt},
        {"png declaring 60000 x 60000", pngDeclaring(60000, 60000), std::nullopt},
        {"png declaring 9000 x 10", pngDeclaring(9000, 10), std::nullopt},
        {"jpeg declaring 60000 x 60000", jpegDeclaring(60000, 60000), std::nullopt},
        {"jpeg declaring 7000 x 7000", jpegDeclaring(7000, 7000), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QVPictureDecoder::pictureSize(c.bytes), c.size) << c.name;
        // A null image reports a size of 0 x 0, whereas a default QSize is -1 x -1, so the
        // fallback is spelled out.
        EXPECT_EQ(QVPictureDecoder::decode(c.bytes).size(), c.size.value_or(QSize(0, 0))) << c.name;
    }
    // At the bounds, the rewritten headers are read.
    EXPECT_EQ(QVPictureDecoder::pictureSize(pngDeclaring(6000, 6000)), QSize(6000, 6000));
    EXPECT_EQ(QVPictureDecoder::pictureSize(jpegDeclaring(6000, 6000)), QSize(6000, 6000));
}
