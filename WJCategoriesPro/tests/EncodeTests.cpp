/*
 * Checks conversions between bytes and text: hex in both directions, UTF-8 and JSON. Hex decoding
 * is lenient and reads what it can, while UTF-8 and JSON decoding refuse bad input with an empty
 * result. The JSON test also watches the Qt message log, since a failed decode has to leave
 * exactly one line there.
 */
#include "Foundation/NSData/NSData+WJAPNSToken.h"
#include "Foundation/NSData/NSData+WJEncode.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

// Counts the lines written to the console while it lives.
class ConsoleCapture
{
public:
    // The captured list outlives the object, so it is emptied here to keep lines from an earlier
    // capture out of this one.
    ConsoleCapture() : previous(qInstallMessageHandler(&ConsoleCapture::handler)) { lines().clear(); }
    ~ConsoleCapture() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        // Static because a Qt message handler is a plain function pointer and gets no object to
        // write to.
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        lines().append(message);
    }
    QtMessageHandler previous;
};

} // namespace

TEST(HexText, EncodesUpperCaseAndDecodesLeniently)
{
    EXPECT_EQ(wj_hexString(QByteArray("\x0A\xFF", 2)), u"0AFF"_s);
    EXPECT_EQ(wj_hexString(QByteArray()), QString());
    EXPECT_EQ(wj_APNSToken(QByteArray("\x0A\xFF", 2)), u"0aff"_s);

    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {u"0a FF"_s, QByteArray("\x0A\xFF", 2)},
        {u"0AfF"_s, QByteArray("\x0A\xFF", 2)},
        {u"abc"_s, QByteArray("\xAB", 1)}, // odd last character ignored
        {u"3g"_s, QByteArray("\x03", 1)},  // read as far as it reads
        {u"g3"_s, QByteArray("\x00", 1)},
        {u"-1"_s, QByteArray("\xFF", 1)},  // low 8 bits of a negative number
        {u"\t7"_s, QByteArray("\x07", 1)}, // leading white space other than blanks
    };
    // Blanks are dropped, then the text is read in pairs, each like a number: 3g stops after 3, g3
    // gives 0, and -1 keeps its low 8 bits, 0xFF.
    for (const auto &c : cases)
        EXPECT_EQ(wj_dataWithHexString(c.text), c.bytes) << qPrintable(c.text);
    EXPECT_FALSE(wj_dataWithHexString(u""));
    EXPECT_FALSE(wj_dataWithHexString(u"   "));
}

TEST(Utf8Text, RefusesInvalidBytes)
{
    EXPECT_EQ(wj_UTF8String(QByteArray("\xE4\xB8\xAD")), u"中"_s);
    EXPECT_EQ(wj_UTF8String(QByteArray()), QString());
    // The three inputs are a byte that UTF-8 never uses, a sequence cut short, and an overlong
    // form of NUL.
    for (const QByteArray &bad : {QByteArray("\xFF"), QByteArray("\xE4\xB8"), QByteArray("\xC0\x80")})
        EXPECT_FALSE(wj_UTF8String(bad));
}

TEST(JsonDecoding, GivesObjectsAndArraysOnly)
{
    ConsoleCapture console;
    const auto array = wj_jsonValueDecoded(QByteArray("[1]"));
    ASSERT_TRUE(array);
    ASSERT_TRUE(array->isArray());
    EXPECT_EQ(array->toArray().at(0).toInteger(), 1);

    // The id is 2^53 + 1, which a double can't hold; read as one it would end in 992.
    const auto object =
        wj_jsonValueDecoded(u"{\"a\":null,\"b\":true,\"c\":\"中\",\"id\":9007199254740993}"_s);
    ASSERT_TRUE(object && object->isObject());
    const QJsonObject o = object->toObject();
    EXPECT_TRUE(o.value(u"a"_s).isNull());
    EXPECT_EQ(o.value(u"b"_s), QJsonValue(true));
    EXPECT_EQ(o.value(u"c"_s).toString(), u"中"_s);
    // Large integer ids keep every digit.
    EXPECT_EQ(o.value(u"id"_s).toInteger(), 9007199254740993LL);
    EXPECT_TRUE(console.lines().isEmpty());

    for (const QByteArray &bad : {QByteArray("1"), QByteArray("{"), QByteArray(""), QByteArray("[1,]")}) {
        // Cleared for each input, so the count below belongs to this decode alone. The bare 1 is
        // refused because only objects and arrays are accepted at the top level.
        console.lines().clear();
        EXPECT_FALSE(wj_jsonValueDecoded(bad)) << bad.constData();
        // An ASSERT, because first() must not be called on an empty list.
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().first().startsWith(u"jsonValueDecoded error:"_s));
    }
}
