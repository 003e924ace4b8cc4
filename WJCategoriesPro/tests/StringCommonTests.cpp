/*
 * Checks helpers for text and numbers: emptiness, trimming, number parsing, version comparison,
 * size formatting, MIME types, resources, generated identifiers, time stamps and URLs. Most tests
 * are tables or direct comparisons with fixed results. Where locale or time zone matters it is
 * usually passed in, so results do not depend on the machine; the integer accessors take none, so
 * their test sets the default locale and resets it afterwards.
 */
#include "Foundation/NSNumber/NSNumber+WJCommon.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJUUID.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace WJ;

TEST(Emptiness, MissingBlankAndOtherKindsAreEmpty)
{
    // Text is empty when it holds nothing but white space, and Unicode spaces and line separators
    // count. Lists and maps are empty without elements. Kinds that are neither text nor container,
    // such as 42 or a byte array, count as empty even though they hold a value.
    const struct
    {
        QVariant value;
        bool empty;
    } cases[] = {
        {QVariant(), true},
        {u""_s, true},
        {u" \t\n"_s, true},
        {u"\u3000\u2028\u0085"_s, true},
        {QVariantList(), true},
        {QVariantMap(), true},
        {QVariant(42), true},
        {QVariant::fromValue(nullptr), true},
        {QVariant(QJsonValue(QJsonValue::Null)), true},
        {QByteArray("bytes"), true},
        {u"a"_s, false},
        {u" a "_s, false},
        {QVariantList{1}, false},
        {QVariantMap{{u"k"_s, 1}}, false},
        {QStringList{u"x"_s}, false},
        {QVariant(QJsonValue(u"x"_s)), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wj_isEmpty(c.value), c.empty)
            << qPrintable(c.value.toString()) << " " << c.value.typeName();
    EXPECT_TRUE(wj_isEmpty(QString()));
    EXPECT_FALSE(wj_isEmpty(u"a"_s));
    EXPECT_TRUE(wj_isEmpty(QJsonValue(7)));
    EXPECT_FALSE(wj_isEmpty(QJsonValue(QJsonArray{1})));
    EXPECT_TRUE(wj_isSafe(u"\u00A0x"));
    // A no-break space is white space too, so this text has nothing left to show.
    EXPECT_FALSE(wj_isSafe(u"\u00A0\r"));
}

TEST(StringTools, TrimLengthsAndSuffixes)
{
    EXPECT_EQ(wj_stringByTrim(u" \t a b \n\u2029"), u"a b"_s);
    EXPECT_TRUE(wj_isAllNum(u"0123"));
    // An empty text passes, so callers that need a digit must check for emptiness themselves.
    EXPECT_TRUE(wj_isAllNum(u""));
    EXPECT_FALSE(wj_isAllNum(u"12a"));
    EXPECT_FALSE(wj_isAllNum(u"١٢")); // Arabic-Indic digits are not ASCII
    // The two ASCII letters count 1 each and the Chinese character 2.
    EXPECT_EQ(caculateStringInt(u"ab中"), 4);
    // Trailing copies are removed until none is left, so three slashes go in one call. An empty
    // suffix matches at any end and must leave the text alone.
    EXPECT_EQ(removeLastSubString(u"a///"_s, u"/"), u"a"_s);
    EXPECT_EQ(removeLastSubString(u"abab"_s, u"ab"), QString());
    EXPECT_EQ(removeLastSubString(u"abc"_s, u""), u"abc"_s);
    EXPECT_EQ(wj_rangeOfAll(u"abc"), (Range{0, 3}));
    EXPECT_EQ(wj_dataValue(u"中"), QByteArray("\xE4\xB8\xAD"));
    // A surrogate without its partner has no UTF-8 form, so no data is returned. The emoji below
    // is a complete pair and becomes four bytes.
    EXPECT_FALSE(wj_dataValue(QString(QChar(0xD800)) + u'a'));
    EXPECT_EQ(wj_dataValue(u"😀"), QByteArray("\xF0\x9F\x98\x80"));
}

TEST(NumberFromText, WordsHexAndLocaleDecimals)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Words match in any case and surrounding spaces are ignored. A hex value too big for 32 bits
    // stops at 0xFFFFFFFF and does not wrap. Separators follow the locale: "1.234" is 1234 in
    // German, where the point groups digits, and "12,5" is 12.5.
    const struct
    {
        QString text;
        QLocale locale;
        QVariant expected;
    } cases[] = {
        {u" TRUE "_s, en, true},
        {u"yes"_s, en, true},
        {u"No"_s, en, false},
        {u"0x1A"_s, en, QVariant::fromValue<qint64>(26)},
        {u"-0x10"_s, en, QVariant::fromValue<qint64>(-16)},
        {u"0x1FFFFFFFF"_s, en, QVariant::fromValue<qint64>(0xFFFFFFFFLL)},
        {u"42"_s, en, QVariant::fromValue<qint64>(42)},
        {u"-7"_s, en, QVariant::fromValue<qint64>(-7)},
        {u"12.5"_s, en, 12.5},
        {u"1,234"_s, en, QVariant::fromValue<qint64>(1234)},
        {u"12,5"_s, de, 12.5},
        {u"1.234"_s, de, QVariant::fromValue<qint64>(1234)},
    };
    for (const auto &c : cases) {
        const QVariant number = wj_numberWithString(c.text, c.locale);
        EXPECT_EQ(number, c.expected) << qPrintable(c.text);
        // Variants of different numeric types can compare equal, so the type is checked as well:
        // 42 must be a 64-bit integer, not a double.
        EXPECT_EQ(number.typeId(), c.expected.typeId()) << qPrintable(c.text);
    }
    // Null words, bare prefixes and texts with trailing letters give an invalid variant, which
    // keeps them apart from a real 0.
    for (const QString &none :
         {u""_s, u"  "_s, u"null"_s, u"<NULL>"_s, u"nil"_s, u"abc"_s, u"0x"_s, u"12abc"_s})
        EXPECT_FALSE(wj_numberWithString(none, en).isValid()) << qPrintable(none);
}

TEST(NumberFromText, IntegerAccessorsCutToWidth)
{
    // These accessors take no locale argument, so the default is fixed for the test and set back
    // to the system's at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The low bits are kept: 300 - 256 is 44, and below 65537 - 65536 is 1. Fractions are cut
    // towards zero, so -12.9 gives -12.
    EXPECT_EQ(wj_charValue(u"300"), qint8(44));
    EXPECT_EQ(wj_unsignedCharValue(u"-1"), quint8(255));
    EXPECT_EQ(wj_shortValue(u"-12.9"), qint16(-12));
    EXPECT_EQ(wj_unsignedShortValue(u"65537"), quint16(1));
    EXPECT_EQ(wj_unsignedIntValue(u"0xFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(wj_longValue(u"12345678901"), 12345678901LL);
    EXPECT_EQ(wj_unsignedLongValue(u"yes"), 1u);
    // 1e19 is above the signed 64-bit maximum of about 9.22e18 but fits the unsigned type, so it
    // must not pass through a signed value.
    EXPECT_EQ(wj_unsignedLongLongValue(u"1e19"), 10000000000000000000ULL);
    // Text that is no number gives 0 here, the same as a real zero.
    EXPECT_EQ(wj_unsignedIntegerValue(u"abc"), 0u);
    EXPECT_EQ(wj_numberValue(u"12.5"), QVariant(12.5));
    QLocale::setDefault(QLocale::system());
}

TEST(Versions, ComparePartByPart)
{
    // Results: 0 when the first version is newer, 1 when it is older, 2 when equal, 3 when either
    // text is blank. Parts compare as numbers, so 1.2 is older than 1.10. A missing or non-numeric
    // part counts as 0, which makes 1.2.0 equal to 1.2 and 1.a equal to 1.0.
    const struct
    {
        QString version, other;
        unsigned expected;
    } cases[] = {
        {u"1.2"_s, u"1.10"_s, 1},  {u"1.2.0"_s, u"1.2"_s, 2}, {u"2.0"_s, u"1.9.9"_s, 0},
        {u""_s, u"1.0"_s, 3},      {u"1.0"_s, u" "_s, 3},     {u"1.a"_s, u"1.0"_s, 2},
        {u"1.2"_s, u"1.2.1"_s, 1}, {u" 3"_s, u"+3"_s, 2},     {u"10"_s, u"9"_s, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wj_compareVesion(c.version, c.other), c.expected)
            << qPrintable(c.version) << " vs " << qPrintable(c.other);
}

TEST(Sizes, ReadableInBothSteps)
{
    // The disk flag selects steps of 1000 in place of 1024: 1536000 bytes are 1.54 MB one way and
    // 1.46 MB the other. Zero is written without decimals. The largest 64-bit value rounds to
    // 16.00 EB.
    const struct
    {
        quint64 bytes;
        bool disk;
        QString expected;
    } cases[] = {
        {0, false, u"0 B"_s},           {0, true, u"0 B"_s},        {1023, false, u"1023.00 B"_s},
        {1024, false, u"1.00 KB"_s},    {1000, true, u"1.00 KB"_s}, {1536000, true, u"1.54 MB"_s},
        {1536000, false, u"1.46 MB"_s}, {999, true, u"999.00 B"_s}, {1ULL << 40, false, u"1.00 TB"_s},
        {~0ULL, false, u"16.00 EB"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(convertDataSize(c.bytes, c.disk), c.expected) << c.bytes;
    EXPECT_EQ(wj_stringFromFileSize(1024), u"1.00 KB"_s);
    EXPECT_EQ(wj_stringFromDiskSize(1024), u"1.02 KB"_s);
}

TEST(MimeTypes, ByExtension)
{
    EXPECT_EQ(MIMEType(u"/tmp/a.png"), u"image/png"_s);
    // The dot in the directory name must not be taken for the extension, and upper case is
    // accepted.
    EXPECT_EQ(MIMEType(u"dir.v2/file.JPG"), u"image/jpeg"_s);
    EXPECT_EQ(mimeTypeForFileAtPath(u"/x/report.pdf"), u"application/pdf"_s);
    // Without an extension the text itself is the extension, less one leading ".".
    EXPECT_EQ(MIMEType(u"png"), u"image/png"_s);
    EXPECT_EQ(MIMEType(u".png"), u"image/png"_s);
    // An unknown extension falls back to the general binary type.
    EXPECT_EQ(MIMEType(u"/x/unknown.qqqzz"), u"application/octet-stream"_s);
    EXPECT_EQ(MIMEType(u"/x/noextension"), u"application/octet-stream"_s);
}

TEST(Resources, ExactNameThenTxt)
{
    EXPECT_EQ(wj_stringNamed(u"note.md"_s), u"exact"_s);
    // Found through the .txt fallback, so it yields the same text as the full name on the next
    // line.
    EXPECT_EQ(wj_stringNamed(u"greeting"_s), u"你好, resource"_s);
    EXPECT_EQ(wj_stringNamed(u"greeting.txt"_s), u"你好, resource"_s);
    EXPECT_FALSE(wj_stringNamed(u"missing"_s));
}

TEST(GeneratedTexts, RandomCodesAndUuids)
{
    const QRegularExpression code(u"^[A-Z0-9]{4}$"_s);
    const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    QSet<QString> codes;
    for (int i = 0; i < 200; ++i) {
        const QString c = wj_getRandomString();
        EXPECT_TRUE(code.match(c).hasMatch()) << qPrintable(c);
        codes.insert(c);
        EXPECT_TRUE(uuid.match(wj_UUID()).hasMatch());
    }
    // There are 36^4, or 1679616, possible codes, so repeats among 200 are rare but possible; the
    // limit leaves room for a few.
    EXPECT_GT(codes.size(), 190);
    EXPECT_NE(wj_UUID(), wj_UUID());
}

TEST(TimeStamps, MillisecondsSince1970)
{
    // Clock readings on both sides bracket the stamp, so the check needs no tolerance.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString stamp = wj_timeStamp();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(stamp.size(), 13);
    EXPECT_TRUE(wj_isAllNum(stamp));
    EXPECT_GE(stamp.toLongLong(), before);
    EXPECT_LE(stamp.toLongLong(), after);
}

TEST(TimeStamps, WrittenWithIcuPatterns)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QTimeZone utc = QTimeZone::utc();
    const QTimeZone shanghai("Asia/Shanghai");
    const QString pattern = u"yyyy-MM-dd HH:mm:ss"_s;
    // Ten digits are read as seconds and thirteen as milliseconds, so both stamps give the same
    // second. Shanghai is eight hours ahead of UTC, which moves the third result into the next
    // day.
    EXPECT_EQ(wj_timeStampToString(u"1700000000", pattern, en, utc), u"2023-11-14 22:13:20"_s);
    EXPECT_EQ(wj_timeStampToString(u"1700000000123", pattern, en, utc), u"2023-11-14 22:13:20"_s);
    EXPECT_EQ(wj_timeStampToString(u"1700000000", pattern, en, shanghai), u"2023-11-15 06:13:20"_s);
    // A millisecond stamp keeps its milliseconds for "SSS".
    EXPECT_EQ(wj_timeStampToString(u"1700000000123", u"HH:mm:ss.SSS"_s, en, utc), u"22:13:20.123"_s);
    EXPECT_EQ(wj_timeStampToString(u"0", u"EEE d MMM y"_s, en, utc), u"Thu 1 Jan 1970"_s);
    EXPECT_EQ(wj_timeStampToString(u"0", u"y年M月d日"_s, QLocale(QLocale::Chinese, QLocale::China), utc),
              u"1970年1月1日"_s);
    // The same text for a stamp in seconds and in milliseconds, in the default zone.
    EXPECT_EQ(wj_timeStampToString(u"1600000000", pattern), wj_timeStampToString(u"1600000000999", pattern));
}

TEST(Urls, HandleUpgradesOnlyHttpTexts)
{
    EXPECT_EQ(wj_handleURL(u"http://a?u=http://b"_s), u"https://a?u=https://b"_s);
    EXPECT_EQ(wj_handleURL(u"https://a?u=http://b"_s), u"https://a?u=http://b"_s);
    EXPECT_EQ(wj_handleURL(u"ftp://a"_s), u"ftp://a"_s);
    EXPECT_EQ(wj_handleURL(u"  "_s), u"  "_s);
}
