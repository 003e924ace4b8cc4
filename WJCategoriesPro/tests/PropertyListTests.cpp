/*
 * Checks the writing and reading of property lists in XML and binary form. Values are first sent
 * through both formats and back; then hand-made input pins down the reader by itself. Small
 * builders assemble binary files byte by byte, with chosen counts, offsets and references, to
 * reach cases a writer would not produce. Malformed input must give no value, even when its sizes
 * overflow or its references multiply.
 */
#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSNull/NSNull+WJCommon.h"
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// One value of each kind, chosen at awkward sizes: 2^40 needs more than 32 bits, the largest
// quint64 does not fit a signed integer, and a length of 300 does not fit one byte. The text
// contains characters that XML must escape, and the date has whole seconds because XML dates hold
// no fractions.
QVariantMap everyKind()
{
    return {
        {u"text"_s, u"a < b & \"c\" 中文"_s},
        {u"int"_s, qint64(-42)},
        {u"big"_s, qint64(1) << 40},
        {u"huge"_s, quint64(std::numeric_limits<quint64>::max())},
        {u"real"_s, 3.25},
        {u"yes"_s, true},
        {u"no"_s, false},
        {u"date"_s, QDateTime(QDate(2024, 2, 10), QTime(8, 30, 15), Qt::UTC)},
        {u"data"_s, QByteArray("\x00\x01\xff", 3)},
        {u"list"_s, QVariantList{1, u"two"_s, QVariantList{}, QVariantMap{}}},
        {u"nested"_s, QVariantMap{{u"k"_s, u"v"_s}}},
        {u"long"_s, QString(300, u'x')},
    };
}

TEST(PropertyList, RoundTripsInBothFormats)
{
    const QVariantMap map = everyKind();
    // The reader is not told the format; it has to recognise it from the bytes.
    for (const auto format : {WJ::PropertyListFormat::Xml, WJ::PropertyListFormat::Binary}) {
        const auto bytes = WJ::propertyListData(map, format);
        ASSERT_TRUE(bytes);
        const auto back = WJ::propertyListFromData(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toMap(), map) << (format == WJ::PropertyListFormat::Xml ? "xml" : "binary");
    }
    EXPECT_EQ(WJ::wj_dictionaryWithPlistData(*WJ::wj_plistData(map)), map);
    EXPECT_EQ(WJ::wj_dictionaryWithPlistString(*WJ::wj_plistString(map)), map);
    const QVariantList list{u"a"_s, 2};
    EXPECT_EQ(WJ::wj_arrayWithPlistData(*WJ::wj_plistData(list)), list);
    EXPECT_EQ(WJ::wj_arrayWithPlistString(*WJ::wj_plistString(list)), list);
    // The data is valid but its top value is of the other kind, so the typed helpers return
    // nothing instead of an empty container.
    EXPECT_EQ(WJ::wj_arrayWithPlistData(*WJ::wj_plistData(map)), std::nullopt) << "a dictionary is no list";
    EXPECT_EQ(WJ::wj_dictionaryWithPlistData(*WJ::wj_plistData(list)), std::nullopt);
    EXPECT_EQ(WJ::wj_plistData(QVariantMap{{u"n"_s, WJ::nullValue()}}), std::nullopt)
        << "null has no plist form";
    EXPECT_EQ(WJ::wj_plistString(QVariantList{QVariant()}), std::nullopt);
}

TEST(PropertyList, TextThatXmlCannotHoldIsWrittenOnlyAsBinary)
{
    // A control character, NUL, U+FFFE and half a surrogate pair: none of them may appear in XML
    // 1.0, not even as a reference.
    for (const QString &text :
         {u"a\u0001b"_s, QString(QChar(0)), u"x"_s + QChar(0xFFFE), u"x"_s + QChar(0xD800)}) {
        const QVariantMap value{{u"k"_s, text}};
        EXPECT_EQ(WJ::propertyListData(value, WJ::PropertyListFormat::Xml), std::nullopt);
        // Keys are held to the same rule as values.
        EXPECT_EQ(WJ::propertyListData(QVariantMap{{text, 1}}, WJ::PropertyListFormat::Xml), std::nullopt);
        const auto binary = WJ::propertyListData(value, WJ::PropertyListFormat::Binary);
        ASSERT_TRUE(binary);
        // Binary strings are stored as UTF-16 units, so even the lone surrogate comes back
        // unchanged.
        EXPECT_EQ(WJ::propertyListFromData(*binary), QVariant(value));
    }
    // Tab, line feed and carriage return are the control characters XML allows, and a complete
    // surrogate pair is fine.
    const QVariantMap kept{{u"k"_s, u"tab\tline\nreturn 😀 中"_s}};
    EXPECT_TRUE(WJ::propertyListData(kept, WJ::PropertyListFormat::Xml));
}

TEST(PropertyList, ReadsHandWrittenXml)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>进入教室</key>
	<dict>
		<key>id</key>
		<integer>12</integer>
		<key>flags</key>
		<array><true/><false/></array>
	</dict>
	<key>blob</key>
	<data>
	AAEC
	/w==
	</data>
	<key>when</key>
	<date>2001-01-01T00:00:00Z</date>
	<key>ratio</key>
	<real>0.5</real>
</dict>
</plist>
)";
    const auto map = WJ::wj_dictionaryWithPlistData(xml);
    ASSERT_TRUE(map);
    const QVariantMap event = map->value(u"进入教室"_s).toMap();
    EXPECT_EQ(event.value(u"id"_s), QVariant(qint64(12)));
    EXPECT_EQ(event.value(u"flags"_s), (QVariantList{true, false}));
    // The base64 text is split over two lines with indentation, which the reader must ignore: AAEC
    // gives 00 01 02 and /w== gives ff.
    EXPECT_EQ(map->value(u"blob"_s).toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
    // 978307200 is the start of 2001 in Unix time, which shows that the Z is read as UTC.
    EXPECT_EQ(map->value(u"when"_s).toDateTime().toSecsSinceEpoch(), 978307200);
    EXPECT_EQ(map->value(u"ratio"_s), QVariant(0.5));
}

// The header takes bytes 0 to 7. The dictionary (d1, key reference 1, value reference 2) is at 8,
// the string "a" at 11 and the integer 7 at 13. The offset table 08 0b 0d therefore starts at 15,
// the last number in the trailer, after the object count 3 and the top object 0.
TEST(PropertyList, ReadsHandBuiltBinary)
{
    // {"a": 7} with one-byte offsets and references.
    const QByteArray binary = QByteArray("bplist00") +
                              QByteArray::fromHex("d10102"
                                                  "5161"
                                                  "1007"
                                                  "080b0d") +
                              QByteArray(6, '\0') + QByteArray::fromHex("0101") +
                              QByteArray::fromHex("0000000000000003"
                                                  "0000000000000000"
                                                  "000000000000000f");
    EXPECT_EQ(WJ::wj_dictionaryWithPlistData(binary), (QVariantMap{{u"a"_s, qint64(7)}}));
}

TEST(PropertyList, RejectsMalformedInput)
{
    const QByteArray good = *WJ::wj_plistData(QVariantMap{{u"k"_s, QVariantList{1, 2}}});
    // Builds the 32 bytes that end a binary file: six zeros, the two size bytes, then the object
    // count, the top object and the table's position as big-endian 64-bit numbers.
    auto trailer = [](quint64 count, quint64 top, quint64 table, char offsetSize = 1, char refSize = 1) {
        QByteArray t(6, '\0');
        t.append(offsetSize).append(refSize);
        for (quint64 v : {count, top, table})
            for (int shift = 56; shift >= 0; shift -= 8)
                t.append(char((v >> shift) & 0xff));
        return t;
    };
    // Each binary case breaks one thing in an otherwise consistent file. In the array holding
    // itself, a1 00 is an array whose one reference is object 0, the array at offset 8, so
    // following it would never end. In the offset case 7f points to byte 127, far past the end.
    // The top object 4 does not exist in a file with one object, and 3 is not an accepted offset
    // size.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated binary", good.left(good.size() - 5)},
        {"binary header only", QByteArray("bplist00")},
        {"array holding itself", QByteArray("bplist00") +
                                     QByteArray::fromHex("a100"
                                                         "08") +
                                     trailer(1, 0, 10)},
        {"offset beyond the objects", QByteArray("bplist00") +
                                          QByteArray::fromHex("1001"
                                                              "7f") +
                                          trailer(1, 0, 10)},
        {"count beyond the data", QByteArray("bplist00") +
                                      QByteArray::fromHex("af13ffffffffffffff00"
                                                          "08") +
                                      trailer(1, 0, 18)},
        {"top object out of range", QByteArray("bplist00") +
                                        QByteArray::fromHex("1001"
                                                            "08") +
                                        trailer(1, 4, 10)},
        {"bad sizes", QByteArray("bplist00") +
                          QByteArray::fromHex("1001"
                                              "08") +
                          trailer(1, 0, 10, 3)},
        // A lone word is a valid OpenStep list: two are not.
        {"no format", QByteArray("hello there")},
        {"unknown element", QByteArray("<plist><thing/></plist>")},
        {"key without value", QByteArray("<plist><dict><key>a</key></dict></plist>")},
        {"bad integer", QByteArray("<plist><integer>12x</integer></plist>")},
        {"stray text", QByteArray("<plist><array>oops<true/></array></plist>")},
        {"unclosed", QByteArray("<plist><array><true/>")},
    };
    for (const auto &test : cases)
        EXPECT_EQ(WJ::propertyListFromData(test.data), std::nullopt) << test.name;
}

// The same 32-byte trailer for the builders below, with both sizes given explicitly.
QByteArray binaryTrailer(int offsetSize, int refSize, quint64 count, quint64 top, quint64 table)
{
    QByteArray out(6, '\0');
    out.append(char(offsetSize)).append(char(refSize));
    for (quint64 v : {count, top, table})
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xff));
    return out;
}

// A binary property list of the objects (their bytes as written), two-byte offsets, the top object 0.
QByteArray binaryPlist(const QList<QByteArray> &objects, int refSize)
{
    QByteArray out("bplist00");
    QByteArray table;
    for (const QByteArray &object : objects) {
        // The offset is taken before the object is appended, so the first one is 8, right after
        // the header. Two bytes limit the file to offsets below 65536.
        table.append(char(out.size() >> 8)).append(char(out.size() & 0xff));
        out.append(object);
    }
    const quint64 tableOffset = quint64(out.size());
    // The top object is number 0, so callers must put the root first in the list.
    return out + table + binaryTrailer(2, refSize, quint64(objects.size()), 0, tableOffset);
}

// An array of 2^63 two-byte references (the product wraps to 0) whose every two bytes up to the
// end of the file, offset table and trailer included, name a valid object other than itself: a reader
// that trusts the product walks off the end of the data. Every object but the array is the one false.
QByteArray overflowingArray()
{
    constexpr int count = 2306;
    // The single false value sits at offset 8, which puts the array at 9.
    QByteArray out("bplist00\x08", 9);
    const int array = int(out.size());
    out += QByteArray::fromHex("af138000000000000000");
    // This byte shifts the references by one against the offset table, so each pair straddles two
    // entries. The entries 00 08 00 08 are read as 08 00, object 2048, and the last entry's 09
    // with the zero after it as 2304. Both are below the count of 2306, and neither is the array,
    // which is object 2305.
    out += '\0';
    const quint64 table = quint64(out.size());
    for (int i = 0; i < count; ++i) {
        // All entries but the last share offset 8, so thousands of object numbers cost two bytes
        // each.
        const int offset = i == count - 1 ? array : 8;
        out.append(char(offset >> 8)).append(char(offset & 0xff));
    }
    return out + binaryTrailer(2, 2, count, count - 1, table);
}

// Arrays 0 .. n-1, each holding the next one twice; the last holds the integer n.
QByteArray doublingChain(int n)
{
    QList<QByteArray> objects;
    // References are single bytes, so n has to fit in one. With n = 3, object 0 holds object 1
    // twice, object 1 holds object 2 twice, and object 2 holds the integer 3.
    for (int i = 0; i < n - 1; ++i)
        objects.append(QByteArray::fromHex("a2") + char(i + 1) + char(i + 1));
    objects.append(QByteArray::fromHex("a1") + char(n));
    objects.append(QByteArray::fromHex("10") + char(n));
    return binaryPlist(objects, 1);
}

TEST(PropertyList, CountsWhoseProductOverflowsAreRefused)
{
    // 2^61 + 1 references of 8 bytes: the product wraps to 8, which the data holds.
    const QByteArray references = QByteArray::fromHex("0000000000000001");
    for (const QByteArray &marker : {QByteArray::fromHex("af132000000000000001"),  // array
                                     QByteArray::fromHex("df131000000000000001"),  // dictionary, 2n refs
                                     QByteArray::fromHex("cf132000000000000001"),  // set
                                     QByteArray::fromHex("6f138000000000000004")}) // UTF-16, 2n bytes
        EXPECT_EQ(WJ::propertyListFromData(binaryPlist({marker + references + references, "\x10\x07"}, 8)),
                  std::nullopt)
            << marker.toHex().constData();
    // Here the wrapped product is 0, so a check of the product against the remaining data would
    // pass as well.
    EXPECT_EQ(WJ::propertyListFromData(overflowingArray()), std::nullopt);
}

TEST(PropertyList, SharedReferencesAreReadOnceAndMayNotMultiply)
{
    // 40 arrays of 3 bytes each would make 2^40 objects if followed as a tree.
    const QByteArray chain = doublingChain(40);
    EXPECT_LT(chain.size(), 300);
    EXPECT_EQ(WJ::propertyListFromData(chain), std::nullopt);
    // A short chain stays within what the file's references can hold: read, shared.
    const auto small = WJ::propertyListFromData(doublingChain(3));
    ASSERT_TRUE(small);
    const QVariantList leaf{qint64(3)};
    const QVariantList middle{leaf, leaf};
    // Sharing must not show in the result: both halves compare equal to separately built lists.
    EXPECT_EQ(small->toList(), (QVariantList{middle, middle}));
    // One string under the key of many dictionaries, as Apple's writer uniques them.
    QList<QByteArray> objects{QByteArray::fromHex("af1064")};
    // Object 0 is the array with a count of 0x64 = 100. Its references are 2 to 101, because
    // object 1 is the shared key.
    for (int i = 0; i < 100; ++i)
        objects[0].append(char(2 + i));
    objects.append("\x54name");
    for (int i = 0; i < 100; ++i)
        objects.append(QByteArray::fromHex("d1") + char(1) + char(102));
    objects.append("\x09");
    const auto rows = WJ::propertyListFromData(binaryPlist(objects, 1));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->toList().size(), 100);
    EXPECT_EQ(rows->toList().last().toMap(), (QVariantMap{{u"name"_s, true}}));
}

TEST(PropertyList, DatesBeyondWhatAFormatHolds)
{
    // A binary date of 1e300 seconds has no date at all; 10,000 years on has no XML form.
    const auto binaryDate = [](double seconds) {
        quint64 bits = 0;
        // Copies the double's bits unchanged, so they can be written most significant byte first
        // behind the date marker 33.
        std::memcpy(&bits, &seconds, 8);
        QByteArray object("\x33");
        for (int shift = 56; shift >= 0; shift -= 8)
            object.append(char((bits >> shift) & 0xff));
        return binaryPlist({object}, 1);
    };
    EXPECT_EQ(WJ::propertyListFromData(binaryDate(1e300)), std::nullopt);
    // Dates too far in the past are refused as well.
    EXPECT_EQ(WJ::propertyListFromData(binaryDate(-1e17)), std::nullopt);
    // 1e12 seconds is roughly 31,700 years after 2001, the start of binary property list dates:
    // QDateTime can hold it, but a four-digit XML year cannot.
    const auto far = WJ::propertyListFromData(binaryDate(1e12));
    ASSERT_TRUE(far);
    EXPECT_GT(far->toDateTime().date().year(), 9999);
    EXPECT_EQ(WJ::propertyListData(*far, WJ::PropertyListFormat::Xml), std::nullopt);
    const auto binary = WJ::propertyListData(*far, WJ::PropertyListFormat::Binary);
    ASSERT_TRUE(binary);
    // Both sides are optionals, so this also requires that the second reading succeeded.
    EXPECT_EQ(WJ::propertyListFromData(*binary), far);
}

} // namespace
