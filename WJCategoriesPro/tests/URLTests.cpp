/*
 * Pins down percent-escaping, decoding and query-string handling by exact input and output. The
 * escapers differ in how much they leave alone: wj_encode escapes reserved characters such as "/"
 * and "?", the query escaper keeps those two, and wj_urlEncode works on a whole address without
 * escaping its existing escapes again. Dictionaries and query text are converted both ways, and
 * the address tests build on the same rules.
 */
#include "Foundation/NSDictionary/NSDictionary+WJURL.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace WJ;

TEST(PercentEscaping, ThreeCharacterSets)
{
    // "&" and "=" are escaped because they would split a parameter, while "/" and "?" stay. The
    // letter é becomes its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(WJPercentEscapedStringFromString(u"a b&c=d/é?"), u"a%20b%26c%3Dd/%C3%A9?"_s);
    EXPECT_EQ(WJPercentEscapedStringFromString(u""), QString());
    EXPECT_EQ(wj_encode(u"a b/?!*'();:@&=+$,%#[]~._-"_s),
              u"a%20b%2F%3F%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%25%23%5B%5D~._-"_s);
    // An unpaired surrogate cannot be escaped: wj_encode gives the text back, the query escaper U+FFFD.
    const QString broken = u"a"_s + QChar(0xD800);
    EXPECT_EQ(wj_encode(broken), broken);
    EXPECT_EQ(WJPercentEscapedStringFromString(broken), u"a%EF%BF%BD"_s);
}

TEST(PercentEscaping, SurrogatePairsAreNeverSplit)
{
    // 120 units with a surrogate pair at units 49 and 50, where 50-unit pieces would cut it.
    const QString text = QString(49, u'a') + u"😀"_s + QString(69, u'b');
    // QString counts UTF-16 units, so the emoji takes two: 49 + 2 + 69 = 120. If the literals
    // changed, the pair could move off the 50-unit boundary and the test would no longer prove
    // anything.
    ASSERT_EQ(text.size(), 120);
    // The pair is one code point with four UTF-8 bytes; its halves escaped separately could not
    // give them.
    const QString expected = QString(49, u'a') + u"%F0%9F%98%80"_s + QString(69, u'b');
    EXPECT_EQ(WJPercentEscapedStringFromString(text), expected);
    EXPECT_EQ(wj_encode(text), expected);
}

TEST(PercentDecoding, ValidEscapesOnly)
{
    // Malformed escapes and bytes that are not UTF-8 leave the text as it was, "+" is not turned
    // into a space, and hex digits may be lower case.
    const struct
    {
        QString text, decoded;
    } cases[] = {
        {u"100%25"_s, u"100%"_s},   {u"100%"_s, u"100%"_s}, {u"%zz"_s, u"%zz"_s},
        {u"a+b%20c"_s, u"a+b c"_s}, {u"%C3%A9"_s, u"é"_s},  {u"%C3"_s, u"%C3"_s}, // not UTF-8
        {u"%e4%b8%ad"_s, u"中"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wj_decode(c.text), c.decoded) << qPrintable(c.text);
        EXPECT_EQ(wj_urlDecode(c.text), c.decoded) << qPrintable(c.text);
    }
}

TEST(PercentDecoding, ByteOrderMarksAreText)
{
    // U+FEFF is EF BB BF in UTF-8. Qt's UTF-8 conversion drops a leading one by default, so the
    // cases that start with it matter most.
    const QString bom(QChar(0xFEFF));
    const struct
    {
        QString text, decoded;
    } cases[] = {
        {u"%EF%BB%BFabc"_s, bom + u"abc"_s},
        {u"%EF%BB%BF%EF%BB%BF"_s, bom + bom},
        {bom + u"a%20b"_s, bom + u"a b"_s},
        {u"a%EF%BB%BF"_s, u"a"_s + bom},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wj_decode(c.text), c.decoded) << qPrintable(c.text);
    for (const QString &text : {bom + u"abc"_s, bom, bom + bom + u"中 文"_s})
        EXPECT_EQ(wj_decode(wj_encode(text)), text) << qPrintable(wj_encode(text));
}

TEST(QueryParameters, ParsedFromText)
{
    // Text up to the "?" is skipped, "c" is dropped for want of a "=", and "d=e=f" is split at its
    // first "=" only.
    const QVariantMap parsed = WJDictionaryFromParametersString(u"scheme://h/p?a=1&b=x%20y&c&d=e=f");
    EXPECT_EQ(parsed, (QVariantMap{{u"a"_s, u"1"_s}, {u"b"_s, u"x y"_s}, {u"d"_s, u"e=f"_s}}));

    // Without a "?" the whole text is parsed. Empty keys and values are kept, keys are not decoded
    // ("k%20" stays), and the last of two equal keys wins.
    const QVariantMap edges = WJDictionaryFromParametersString(u"a=&=x&k%20=v&a2=1&a2=2");
    EXPECT_EQ(edges, (QVariantMap{{u"a"_s, u""_s}, {u""_s, u"x"_s}, {u"k%20"_s, u"v"_s}, {u"a2"_s, u"2"_s}}));
    EXPECT_TRUE(WJDictionaryFromParametersString(u"").isEmpty());
    // Only the part after the last "?" counts.
    EXPECT_EQ(WJDictionaryFromParametersString(u"x?a=1?b=2"), (QVariantMap{{u"b"_s, u"2"_s}}));
}

TEST(QueryParameters, BuiltFromDictionary)
{
    EXPECT_EQ(WJStringFromQueryParameters({{u"k"_s, u""_s}}, true), u"k"_s);
    EXPECT_EQ(WJStringFromQueryParameters({{u"a b"_s, u"c&d"_s}}, true), u"a%20b=c%26d"_s);
    EXPECT_EQ(WJStringFromQueryParameters({{u"a b"_s, u"c&d"_s}}, false), u"a b=c&d"_s);
    // Pairs come out in key order, f, n, t, not in the order given.
    EXPECT_EQ(WJStringFromQueryParameters({{u"n"_s, 12}, {u"f"_s, 1.5}, {u"t"_s, u"x"_s}}, true),
              u"f=1.5&n=12&t=x"_s);
    // An empty dictionary gives no value at all, which differs from an empty string.
    EXPECT_FALSE(WJStringFromQueryParameters({}, true));
}

TEST(UrlText, ReEscapedForLoading)
{
    const struct
    {
        QString url;
        std::optional<QString> expected;
    } cases[] = {
        {u"scheme://host/dir name/file name.png"_s, u"scheme://host/dir%20name/file%20name.png"_s},
        {u"scheme://host/dir name/page"_s, u"scheme://host/dir%20name/page"_s},
        {u"scheme://host/a/f(1)&x.png"_s, u"scheme://host/a/f%281%29%26x.png"_s},
        {u"scheme://host/a b/c d."_s, u"scheme://host/a%20b/c%20d."_s}, // a bare "." is no extension
        {u"file name.png"_s, u"file%20name.png"_s},
        {u"http://host.com"_s, u"http://host.com"_s},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WJURLEncode(c.url), c.expected) << qPrintable(c.url);
}

TEST(UrlText, ParametersAppended)
{
    EXPECT_EQ(WJURLByAppendingQueryParameters(u"scheme://h/a b.do"_s, {{u"x"_s, u"1 2"_s}}),
              u"scheme://h/a%20b.do?x=1%202"_s);
    // With nothing to append the address comes back untouched, even its unescaped space.
    EXPECT_EQ(WJURLByAppendingQueryParameters(u"scheme://h/a b"_s, {}), u"scheme://h/a b"_s);
    EXPECT_EQ(WJURLByAppendingQueryParameters(u"scheme://h/p?z=1"_s, {{u"x"_s, u"y"_s}}),
              u"scheme://h/p?z=1?x=y"_s);
    EXPECT_FALSE(WJURLByAppendingQueryParameters(u" "_s, {{u"x"_s, u"y"_s}}));
}

TEST(UrlText, UrlEncodeHandlesQueryAndFragment)
{
    // Query pairs are rebuilt in key order, so "b=2&a=中" puts a first, and a query without any "="
    // disappears together with its "?".
    const struct
    {
        QString url, expected;
    } cases[] = {
        {u"scheme://host/a%20b"_s, u"scheme://host/a%20b"_s},
        {u"scheme://host/p.do?x=a b"_s, u"scheme://host/p.do?x=a%20b"_s},
        {u"scheme://host/a.html#/p?x=1 2"_s, u"scheme://host/a.html#/p?x=1%202"_s},
        {u"scheme://host/p.do?b=2&a=中"_s, u"scheme://host/p.do?a=%E4%B8%AD&b=2"_s},
        {u"scheme://host/my page?flag"_s, u"scheme://host/my%20page"_s},
        {u"scheme://host/a b?x=1?y=2"_s, u"scheme://host/a%20b?x=1?y=2"_s},
        {u"scheme://host/dir name/f g.png"_s, u"scheme://host/dir%20name/f%20g.png"_s},
        {u"100%"_s, u"100%25"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wj_urlEncode(c.url), c.expected) << qPrintable(c.url);
}
