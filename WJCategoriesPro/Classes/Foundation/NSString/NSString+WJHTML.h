// HTML text: escaping with character entity references and back, line breaks as "<br />",
// white-space collapsing, linkifying, tag stripping and HTML to plain text.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>

namespace WJ {

/// One entity reference and the UTF-16 code unit it stands for.
struct HTMLEscapeMap
{
    const char16_t *escapeSequence;
    char16_t uchar;
};

/// Every character entity reference of HTML 4.01 and "&apos;", sorted by code unit.
extern const std::array<HTMLEscapeMap, 253> wj_gAsciiHTMLEscapeMap;
/// The HTML 4.01 special set and "&apos;", sorted by code unit.
extern const std::array<HTMLEscapeMap, 33> wj_gUnicodeHTMLEscapeMap;

/// Orders entries by code unit, for searching the sorted tables by halving.
inline bool WJ_EscapeMapCompare(const HTMLEscapeMap &a, const HTMLEscapeMap &b)
{
    return a.uchar < b.uchar;
}

// Any thread.

/// Replaces each unit found in `table` (sorted by code unit) by its reference; with
/// `escapingUnicode`, every other unit above 127 becomes "&#<decimal>;" (one per surrogate).
QString wj_stringByEscapingHTMLUsingTable(QStringView text, std::span<const HTMLEscapeMap> table,
                                          bool escapingUnicode);
/// Escaping with the special set only, no numeric references.
QString wj_stringByEscapingForHTML(QStringView text);
/// Escaping with the full set and numeric references for the rest above 127: pure ASCII.
QString wj_stringByEscapingForAsciiHTML(QStringView text);
/// Numeric references (1 to 65534) and the named references of the full set replaced by their
/// characters; anything else left as it stands.
QString wj_stringByUnescapingFromHTML(QStringView text);

/// "\r\n" gives one "<br />", every other line-break character one each.
QString wj_stringWithNewLinesAsBRs(QStringView text);
/// Each run of blanks, tabs and line breaks becomes one blank; leading and trailing runs go.
QString wj_stringByRemovingNewLinesAndWhitespace(QStringView text);
/// Each http or https address not already inside an attribute becomes
/// <a href="A" class="linkified">A</a>.
QString wj_stringByLinkifyingURLs(QStringView text);
/// Tags removed ("<a>", "<span>", "<strong>", "<em>" and their ends without attributes) or
/// replaced by a blank (any other), then white space collapsed.
QString wj_stringByStrippingTags(QStringView text);
/// An HTML fragment as plain text: comments and scripts dropped, block ends as blanks, white space
/// collapsed, references decoded.
QString wj_stringByConvertingHTMLToPlainText(QStringView text);

} // namespace WJ
