/*
 * Checks the free functions that escape, unescape, linkify and strip HTML text, and the one that
 * turns XML into nested maps. Literal text goes in and the whole result is compared, so blanks,
 * letter case and the kind of line break all count. The tests share no changing state and can run
 * in any order. The escape tables come first because they are compared with the unescaper,
 * character by character; later tests work on short samples.
 */
#include "Foundation/NSString/NSString+WJHTML.h"
#include "Foundation/NSString/NSString+WJXML.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace WJ;

TEST(HTMLEscaping, TablesAreSortedAndComplete)
{
    // is_sorted accepts neighbours that compare equal, so this proves the order under
    // WJ_EscapeMapCompare but not that entries are unique.
    EXPECT_TRUE(
        std::is_sorted(wj_gAsciiHTMLEscapeMap.begin(), wj_gAsciiHTMLEscapeMap.end(), WJ_EscapeMapCompare));
    EXPECT_TRUE(std::is_sorted(wj_gUnicodeHTMLEscapeMap.begin(), wj_gUnicodeHTMLEscapeMap.end(),
                               WJ_EscapeMapCompare));
    // Every reference turns back into its own character.
    for (const HTMLEscapeMap &entry : wj_gAsciiHTMLEscapeMap)
        EXPECT_EQ(wj_stringByUnescapingFromHTML(QStringView(entry.escapeSequence)),
                  QString(QChar(entry.uchar)))
            << QStringView(entry.escapeSequence).toString().toStdString();
    // The loop walks the ASCII table alone. These samples add names with their code points spelled
    // out, such as U+2666 for diams.
    EXPECT_EQ(wj_stringByUnescapingFromHTML(u"&nbsp;&diams;&apos;&Omega;&image;"),
              u"\u00A0\u2666'\u03A9\u2111"_s);
}

TEST(HTMLEscaping, ShortAndFullMaps)
{
    // The short map replaces markup characters and typographic ones such as the curly quote, but
    // leaves é as it is.
    EXPECT_EQ(wj_stringByEscapingForHTML(u"a<b & \"c\""), u"a&lt;b &amp; &quot;c&quot;"_s);
    EXPECT_EQ(wj_stringByEscapingForHTML(u"é’"), u"é&rsquo;"_s);
    // The full map prefers a name (eacute) and falls back to the decimal code: 中 is U+4E2D, which
    // is 20013.
    EXPECT_EQ(wj_stringByEscapingForAsciiHTML(u"é中'"), u"&eacute;&#20013;&apos;"_s);
    // Outside the basic plane: one reference per surrogate.
    EXPECT_EQ(wj_stringByEscapingForAsciiHTML(u"😀"), u"&#55357;&#56832;"_s);
    // QString's == treats null and empty as equal, so either one passes here.
    EXPECT_EQ(wj_stringByEscapingForAsciiHTML(u""), QString());
    EXPECT_EQ(wj_stringByEscapingForAsciiHTML(u"plain"), u"plain"_s);
}

TEST(HTMLEscaping, Unescaping)
{
    // Whatever is not a complete, known reference must come back unchanged. The numeric range is
    // open at both ends: 0 and 65535 stay as text, while 65534 is decoded. Hex accepts x or X, but
    // names are case-sensitive, so &LT; stays. Decoding is a single pass: &amp;lt; becomes &lt;
    // and is not decoded again.
    const struct
    {
        QString text, expected;
    } cases[] = {
        {u"&lt;p&gt;"_s, u"<p>"_s},
        {u"&#65;&#x42;&#X43;"_s, u"ABC"_s},
        {u"&#0;"_s, u"&#0;"_s},
        {u"&#65535;"_s, u"&#65535;"_s},
        {u"&#65534;"_s, QString(QChar(0xFFFE))},
        {u"&LT;"_s, u"&LT;"_s},
        {u"a & b"_s, u"a & b"_s},
        {u"&amp"_s, u"&amp"_s},
        {u"&#x4G;"_s, u"&#x4G;"_s},
        {u"&;"_s, u"&;"_s},
        {u"&verylongname;"_s, u"&verylongname;"_s},
        // The ";" of a later reference is not borrowed by an earlier "&".
        {u"&lt &gt;"_s, u"&lt >"_s},
        {u"&amp;lt;"_s, u"&lt;"_s},
        {u"x&#20013;y"_s, u"x中y"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wj_stringByUnescapingFromHTML(c.text), c.expected) << qPrintable(c.text);
}

TEST(HTMLText, BreaksAndWhiteSpace)
{
    // A lone \r\n pair is one break, not two.
    EXPECT_EQ(wj_stringWithNewLinesAsBRs(u"a\r\nb"), u"a<br />b"_s);
    EXPECT_EQ(wj_stringWithNewLinesAsBRs(u"a\n\nb"), u"a<br /><br />b"_s);
    // Inside a longer run the pair is not joined: \n\r\n is three characters and gives three
    // breaks. U+2028 counts as a newline too.
    EXPECT_EQ(wj_stringWithNewLinesAsBRs(u"a\n\r\nb\u2028"), u"a<br /><br /><br />b<br />"_s);
    EXPECT_EQ(wj_stringWithNewLinesAsBRs(u"none"), u"none"_s);
    // Each mixed run of blanks and newlines shrinks to one blank, and the ends are trimmed, so
    // text of white space alone becomes empty.
    EXPECT_EQ(wj_stringByRemovingNewLinesAndWhitespace(u"  a \t\n b\r\n\u2029c  "), u"a b c"_s);
    EXPECT_EQ(wj_stringByRemovingNewLinesAndWhitespace(u" \n "), QString());
}

TEST(HTMLText, Linkifying)
{
    // The address ends at the blank, and its query string belongs to it.
    EXPECT_EQ(
        wj_stringByLinkifyingURLs(u"see https://example.com/a?b=1 now"),
        u"see <a href=\"https://example.com/a?b=1\" class=\"linkified\">https://example.com/a?b=1</a> now"_s);
    // Already inside an attribute.
    const QString anchor = u"<a href=\"http://example.com\">x</a>"_s;
    EXPECT_EQ(wj_stringByLinkifyingURLs(anchor), anchor);
    EXPECT_EQ(wj_stringByLinkifyingURLs(u"no address here"), u"no address here"_s);
    // The scheme is not enough: this host without a dot stays plain text.
    EXPECT_EQ(wj_stringByLinkifyingURLs(u"http://localhost"), u"http://localhost"_s);
}

TEST(HTMLText, StrippingTagsAndPlainText)
{
    EXPECT_EQ(wj_stringByStrippingTags(u"<p>Hello <b>big</b> <a>world</a></p>"), u"Hello big world"_s);
    // Inline tags vanish without a trace, so the letters join, while br leaves a blank between c
    // and d.
    EXPECT_EQ(wj_stringByStrippingTags(u"a<em>b</em>c<br/>d"), u"abc d"_s);
    EXPECT_EQ(wj_stringByStrippingTags(u"<a href=\"x\">link</a>"), u"link"_s);
    EXPECT_EQ(wj_stringByStrippingTags(u"no tags  here"), u"no tags  here"_s);

    // Unlike tag stripping above, this conversion keeps the blank left by the last block end,
    // hence the trailing space. It also decodes references.
    EXPECT_EQ(wj_stringByConvertingHTMLToPlainText(u"<p>One</p><p>Two &amp; three</p>"),
              u"One Two & three "_s);
    EXPECT_EQ(wj_stringByConvertingHTMLToPlainText(u"x<!-- note -->y"), u"xy"_s);
    // The script's content goes with its tags, even though it contains text that looks like a tag.
    EXPECT_EQ(wj_stringByConvertingHTMLToPlainText(u"a<script>var x = '<p>';</script>b"), u"ab"_s);
    EXPECT_EQ(wj_stringByConvertingHTMLToPlainText(u"<b>bold</b>and<span>s</span>"), u"boldands"_s);
    // A blank for the run and another for the block end.
    EXPECT_EQ(wj_stringByConvertingHTMLToPlainText(u"<div>  a \n b </div>c"), u"a b  c"_s);
}

TEST(XMLText, NestedMaps)
{
    // Attributes and character data share one map per element, the data under "text". Two children
    // of the same name turn the value into a list in document order.
    const auto xml = wj_XMLDictionary(u"<r><i k=\"1\">a</i><i>b</i></r>");
    ASSERT_TRUE(xml);
    const QVariantMap expected{
        {u"r"_s, QVariantMap{{u"i"_s, QVariantList{QVariantMap{{u"k"_s, u"1"_s}, {u"text"_s, u"a"_s}},
                                                   QVariantMap{{u"text"_s, u"b"_s}}}}}},
    };
    EXPECT_EQ(*xml, expected);

    // Character data lands on the element that ends next, white space included; three repeats append.
    const auto spaced = wj_XMLDictionary(u"<r>\n <i>a</i> <i/><i>c</i>&amp;</r>");
    ASSERT_TRUE(spaced);
    const QVariantList items = spaced->value(u"r"_s).toMap().value(u"i"_s).toList();
    ASSERT_EQ(items.size(), 3);
    // The newline and blank after <r> were still pending when the first <i> ended, so they precede
    // its own "a".
    EXPECT_EQ(items[0].toMap().value(u"text"_s), u"\n a"_s);
    // The empty element receives the blank that stood before it.
    EXPECT_EQ(items[1].toMap().value(u"text"_s), u" "_s);
    EXPECT_EQ(items[2].toMap().value(u"text"_s), u"c"_s);
    // Earlier character data went to the children, so r keeps just the decoded &amp;.
    EXPECT_EQ(spaced->value(u"r"_s).toMap().value(u"text"_s), u"&"_s);

    // A parse that fails part way must give no result at all, not the elements read so far.
    for (const QString &bad : {u"not xml"_s, u""_s, u"<a><b></a>"_s, u"<a>&undefined;</a>"_s})
        EXPECT_FALSE(wj_XMLDictionary(bad)) << qPrintable(bad);
}
