/*
 * Checks the reading of OpenStep property lists, the old text format with braces, parentheses and
 * semicolons. Text goes through the general reader, which has to recognise the format by itself,
 * and in one case also through the dictionary helper. The tests cover accepted syntax, string
 * escapes, encodings and finally input that must be refused as a whole.
 */
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(OpenStepPropertyList, ReadsDictionariesArraysStringsAndData)
{
    // The sample packs in the lenient parts of the syntax: both comment styles, single quotes, a
    // blank inside hex data and a comma after the last list item.
    const QByteArray text = R"(// the courseware settings
{
    name = Corvalo;            /* unquoted */
    "display name" = "第一课";
    list = (a, "b c", <0fbd 77>, (), {}, );
    'single' = 'it';
    nested = { path = /tmp/x-1.2:3; };
})";
    const auto value = WJ::propertyListFromData(text);
    ASSERT_TRUE(value);
    // Unquoted values stay strings, even when they contain digits. The slashes in /tmp/x-1.2:3
    // belong to the word and do not start a comment.
    const QVariantMap expected{
        {u"name"_s, u"Corvalo"_s},
        {u"display name"_s, u"第一课"_s},
        {u"list"_s,
         QVariantList{u"a"_s, u"b c"_s, QByteArray::fromHex("0fbd77"), QVariantList{}, QVariantMap{}}},
        {u"single"_s, u"it"_s},
        {u"nested"_s, QVariantMap{{u"path"_s, u"/tmp/x-1.2:3"_s}}},
    };
    EXPECT_EQ(value->toMap(), expected);
    EXPECT_EQ(WJ::wj_dictionaryWithPlistString(QString::fromUtf8(text)), expected);
}

TEST(OpenStepPropertyList, EscapesInQuotedStrings)
{
    // Octal escapes take up to three digits: \101 is 65, the letter A, and \7 is the bell. \U
    // takes hex digits of a UTF-16 unit, an unknown escape such as \q yields the character itself,
    // and a raw line break inside quotes is kept.
    const struct
    {
        QByteArray text;
        QString value;
    } cases[] = {
        {R"("a\"b\\c")", u"a\"b\\c"_s},
        {R"("\n\t\r\a\b\f\v")", u"\n\t\r\a\b\f\v"_s},
        {R"("\U4e2d\U6587!")", u"中文!"_s},
        {R"("\101\102\7")", u"AB\a"_s},
        {R"("\q")", u"q"_s},
        {"\"two\nlines\"", u"two\nlines"_s},
        {"hello", u"hello"_s},
        {R"('single "inner"')", u"single \"inner\""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WJ::propertyListFromData(c.text), QVariant(c.value)) << c.text.constData();
}

TEST(OpenStepPropertyList, StringsFilesAndEncodings)
{
    // Key and value pairs without surrounding braces still form a dictionary, and a comment may
    // follow the last one.
    EXPECT_EQ(WJ::propertyListFromData("\"a\" = \"1\";\nb = 2; /* end */"),
              QVariant(QVariantMap{{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}));
    // The byte order mark tells the reader that this is UTF-16; the UTF-8 mark below must be
    // skipped, not read as part of the list.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16(u"{ \"名字\" = \"值\"; }"_s);
    EXPECT_EQ(WJ::propertyListFromData(wide), QVariant(QVariantMap{{u"名字"_s, u"值"_s}}));
    EXPECT_EQ(WJ::propertyListFromData("\xEF\xBB\xBF( x )"), QVariant(QVariantList{u"x"_s}));
}

TEST(OpenStepPropertyList, RefusesWhatIsMalformedOrTooDeep)
{
    // Among the refusals are a missing semicolon, a list used as a key, hex data with an odd
    // number of digits, text left over after the top value and input that holds no value at all.
    const QByteArray cases[] = {
        "\"unterminated",
        "( a, b",
        "{ a = b }",
        "{ a b; }",
        "{ (a) = b; }",
        "<0fb>",
        "<0fbz>",
        "( a /* open comment )",
        "( a ) )",
        "a = ;",
        "(,)",
        "\"\\U\"",
        "\xff\xfe\xfd",
        "( \x01 )",
        "( 名字 )",                                  // unquoted strings are ASCII
        QByteArray(514, '(') + QByteArray(514, ')'), // deeper than the other two formats allow
        "",
        "   // nothing but a comment",
    };
    for (const QByteArray &text : cases)
        EXPECT_EQ(WJ::propertyListFromData(text), std::nullopt) << text.left(40).constData();
    // The exact limit: 513 nested lists are still read, while the 514 above are refused.
    const QByteArray deep = QByteArray(513, '(') + QByteArray(513, ')');
    EXPECT_TRUE(WJ::propertyListFromData(deep));
}

} // namespace
