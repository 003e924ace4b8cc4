/*
 * Tests Base64 encoding, line wrapping and lenient decoding, for raw bytes and for text taken as
 * UTF-8. Fixed strings pin down the exact output, and random data checks that wrapped text decodes
 * to what went in. Failure shows as an empty optional, so results are compared with plain values
 * or tested for presence.
 */
#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSString/NSString+WJBase64.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;
using namespace WJ;

TEST(Base64, EncodesAndDecodesAroundSkippedCharacters)
{
    EXPECT_EQ(wj_base64EncodedString(QByteArray("abc")), u"YWJj"_s);
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YW Jj\n"), QByteArray("abc"));
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YW\r\nJj*!"), QByteArray("abc"));
}

TEST(Base64, WrapsAtWidthRoundedDownToFour)
{
    const QByteArray data(100, 'x');
    // 100 bytes make 34 groups of four, 136 characters, which split into 76 and 60. The line break
    // is not counted in the width and none follows the last line.
    const QString wrapped = wj_base64EncodedStringWithWrapWidth(data, 76).value();
    const QStringList lines = wrapped.split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 60);
    EXPECT_FALSE(wrapped.endsWith(u'\n'));

    EXPECT_EQ(wj_base64EncodedStringWithWrapWidth(data, 200)->size(), 136);
    // Text that exactly fills the width gets no break.
    EXPECT_EQ(wj_base64EncodedStringWithWrapWidth(data, 136)->size(), 136);
    // Width 10 rounds down to 8, giving 17 lines, of which the first 16 are checked.
    for (const QString &line : wj_base64EncodedStringWithWrapWidth(data, 10)->split(u"\r\n"_s).mid(0, 16))
        EXPECT_EQ(line.size(), 8);
    // Widths below 4 cannot hold a group: one line.
    EXPECT_EQ(wj_base64EncodedStringWithWrapWidth(data, 3)->size(), 136);
}

TEST(Base64, WrappedTextRoundTripsForManySizes)
{
    // The sizes cover each remainder modulo 3, hence each padding length. 57 bytes fill one
    // 76-character line exactly, and 58 start a second.
    for (int size : {1, 2, 3, 4, 57, 58, 59, 60, 1000}) {
        QByteArray data(size, Qt::Uninitialized);
        for (char &c : data)
            c = char(QRandomGenerator::global()->bounded(256));
        // 0 means a single line, 4 puts one group on each line, and 10 is rounded down to 8.
        for (unsigned width : {0u, 4u, 10u, 64u, 76u}) {
            const auto text = wj_base64EncodedStringWithWrapWidth(data, width);
            // Stops before an empty optional is dereferenced.
            ASSERT_TRUE(text);
            EXPECT_EQ(wj_dataWithBase64EncodedString(*text), data) << size << " " << width;
        }
    }
}

TEST(Base64, EmptyAndMalformedGiveNothing)
{
    // Empty input gives no value rather than an empty string.
    EXPECT_FALSE(wj_base64EncodedString(QByteArray()));
    EXPECT_FALSE(wj_base64EncodedString(QString()));
    EXPECT_FALSE(wj_base64EncodedStringWithWrapWidth(QString(), 76));
    // The first three hold no data once breaks and padding are set aside. "Y" and the last
    // character of "YWJjZ" carry 6 bits, too few for a byte, and the last text has data after its
    // padding.
    for (const QString &bad : {u""_s, u"===="_s, u"\r\n"_s, u"Y"_s, u"YWJjZ"_s, u"YQ==YQ=="_s})
        EXPECT_FALSE(wj_dataWithBase64EncodedString(bad)) << qPrintable(bad);
}

TEST(Base64, DecodesMissingAndSurplusPaddingLeniently)
{
    // Key texts get up to eight "=" appended before they are decoded.
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YWI"), QByteArray("ab"));
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YWI="), QByteArray("ab"));
    // Three characters carry 18 bits, enough for two bytes, however many "=" follow.
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YWI====="), QByteArray("ab"));
    EXPECT_EQ(wj_dataWithBase64EncodedString(u"YWJj========"), QByteArray("abc"));
}

TEST(Base64, TextFrontEndsUseUtf8)
{
    // The character takes three bytes in UTF-8, so it fills one group without padding.
    EXPECT_EQ(wj_base64EncodedString(u"中"_s), u"5Lit"_s);
    EXPECT_EQ(wj_stringWithBase64EncodedString(u"5Lit"), u"中"_s);
    EXPECT_EQ(wj_base64DecodedString(u"5Lit"_s), u"中"_s);
    EXPECT_EQ(wj_base64DecodedData(u"5Lit"_s), QByteArray("\xE4\xB8\xAD"));
    // Valid Base64 of bytes that are no UTF-8.
    EXPECT_FALSE(wj_stringWithBase64EncodedString(u"/w=="));
    // An unpaired surrogate is encoded as U+FFFD rather than failing.
    EXPECT_EQ(wj_base64EncodedString(QString(QChar(0xD800))), u"77+9"_s);
}
