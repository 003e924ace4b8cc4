/*
 * Converts between plain text and HTML by scanning UTF-16 units, without building a document tree.
 * Escaping searches a sorted table for each unit; unescaping isolates one reference at a time and
 * lets referencedCharacter decode it. The tag and white-space functions share isLineBreak and
 * isSpace. The two that drop tags end in another public function: stripping tags finishes with
 * white-space collapsing, plain-text conversion with unescaping. Linkifying alone relies on an ICU
 * regular expression.
 */
#include "Foundation/NSString/NSString+WJHTML.h"

#include "Foundation/NSString/WJICU.h"

#include <unicode/regex.h>

#include <QList>
#include <QSet>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x85 || u == 0x0C || u == 0x2028 || u == 0x2029;
}

// A no-break space (U+00A0) is not in this set, so it survives the collapsing functions;
// isScannerWhiteSpace does accept it.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || isLineBreak(c);
}

bool isScannerWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || isLineBreak(c) || c.category() == QChar::Separator_Space;
}

// The digits of a numeric reference read completely as one number (white space around them
// skipped), saturating; nullopt when they do not.
std::optional<qint64> wholeNumber(QStringView digits, int base)
{
    qsizetype i = 0;
    while (i < digits.size() && isScannerWhiteSpace(digits[i]))
        ++i;
    bool negative = false;
    if (base == 10 && i < digits.size() && (digits[i] == u'-' || digits[i] == u'+'))
        negative = digits[i++] == u'-';
    qint64 value = 0;
    qsizetype read = 0;
    for (; i < digits.size(); ++i, ++read) {
        const int digit = digits[i].isDigit() && digits[i].unicode() < 128 ? digits[i].unicode() - u'0'
                          : base == 16 && digits[i].toLower() >= u'a' && digits[i].toLower() <= u'f'
                              ? digits[i].toLower().unicode() - u'a' + 10
                              : -1;
        if (digit < 0)
            break;
        // Capping at every step keeps the product within qint64 however long the digit string is,
        // and a capped number still lies above the 65534 limit of the caller.
        value = qMin<qint64>(value * base + digit, INT_MAX);
    }
    while (i < digits.size() && isScannerWhiteSpace(digits[i]))
        ++i;
    if (read == 0 || i != digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<QChar> referencedCharacter(QStringView reference)
{
    std::optional<qint64> value;
    // The slice drops the prefix and the closing semicolon: "&#x41;" has 6 units, so mid(3, 2) is
    // "41", which is 65 or "A".
    if (reference.startsWith(u"&#x") || reference.startsWith(u"&#X"))
        value = wholeNumber(reference.mid(3, reference.size() - 4), 16);
    else if (reference.startsWith(u"&#"))
        value = wholeNumber(reference.mid(2, reference.size() - 3), 10);
    else {
        for (const HTMLEscapeMap &entry : wj_gAsciiHTMLEscapeMap) {
            if (reference == QStringView(entry.escapeSequence))
                return QChar(entry.uchar);
        }
        return std::nullopt;
    }
    // The result is one UTF-16 unit, so a larger code point can't be written as one reference.
    // Surrogate halves pass: "&#55357;&#56832;" decodes to the two units of U+1F600, the form the
    // escaping function writes.
    if (!value || *value < 1 || *value > 65534)
        return std::nullopt;
    return QChar(char16_t(*value));
}

} // namespace

QString wj_stringByEscapingHTMLUsingTable(QStringView text, std::span<const HTMLEscapeMap> table,
                                          bool escapingUnicode)
{
    if (text.isEmpty())
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype copiedFrom = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const HTMLEscapeMap probe{nullptr, unit};
        // Halving needs the table sorted by uchar; in an unsorted one entries would be missed. The
        // comparison reads only uchar, so the null sequence in the probe is never used.
        const auto found = std::lower_bound(table.begin(), table.end(), probe, WJ_EscapeMapCompare);
        const bool inTable = found != table.end() && found->uchar == unit;
        if (!inTable && !(escapingUnicode && unit > 127))
            continue;
        out += text.mid(copiedFrom, i - copiedFrom);
        if (inTable)
            out += QStringView(found->escapeSequence);
        else
            out += u"&#"_s + QString::number(unit) + u';';
        // Units from copiedFrom on are still to be copied. For "a<b" the hit at 1 appends "a" and
        // the reference, then sets 2, and the copy after the loop adds "b".
        copiedFrom = i + 1;
    }
    out += text.mid(copiedFrom);
    return out;
}

QString wj_stringByEscapingForHTML(QStringView text)
{
    return wj_stringByEscapingHTMLUsingTable(text, wj_gUnicodeHTMLEscapeMap, false);
}

QString wj_stringByEscapingForAsciiHTML(QStringView text)
{
    return wj_stringByEscapingHTMLUsingTable(text, wj_gAsciiHTMLEscapeMap, true);
}

QString wj_stringByUnescapingFromHTML(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString out = text.toString();
    // From the last "&" to the first, so the positions of the remaining ones stay valid.
    qsizetype bound = out.size();
    // Stops after position 0 explicitly, since lastIndexOf takes -1 as the last character and the
    // loop would start again. An "&" just produced is not visited a second time, so "&amp;lt;"
    // gives "&lt;" and not "<".
    for (qsizetype amp = out.lastIndexOf(u'&'); amp >= 0;
         amp = amp > 0 ? out.lastIndexOf(u'&', amp - 1) : -1) {
        // The search ends at the previously handled "&", so a reference can't reach across another
        // one.
        const qsizetype semicolon = QStringView(out).left(bound).indexOf(u';', amp);
        bound = amp;
        if (semicolon < 0)
            continue;
        const qsizetype length = semicolon - amp + 1;
        if (length < 4 || length > 10)
            continue;
        if (const auto character = referencedCharacter(QStringView(out).mid(amp, length)))
            out.replace(amp, length, *character);
    }
    return out;
}

QString wj_stringWithNewLinesAsBRs(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype next = i;
        while (next < text.size() && !isLineBreak(text[next]))
            ++next;
        out += text.mid(i, next - i);
        if (next == text.size())
            break;
        if (text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n') {
            out += u"<br />"_s;
            i = next + 2;
            continue;
        }
        for (i = next; i < text.size() && isLineBreak(text[i]); ++i)
            out += u"<br />"_s;
    }
    return out;
}

QString wj_stringByRemovingNewLinesAndWhitespace(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        out += text.mid(start, i - start);
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (!out.isEmpty() && i < text.size())
            out += u' ';
    }
    return out;
}

QString wj_stringByLinkifyingURLs(QStringView text)
{
    // The lookbehind passes over an address directly after an equals sign and a quote. The host
    // needs at least one dot, and the last unit can't be a full stop, comma or colon, so
    // punctuation that ends a sentence stays outside the link.
    static const QString pattern =
        u"(?<!=\")\\b((http|https):\\/\\/[\\w\\-_]+(\\.[\\w\\-_]+)+([\\w\\-\\.,@?^=%&amp;:/~\\+#]*[\\w\\-\\@?^=%&amp;/~\\+#])?)"_s;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must stay alive until replaceAll
    // is done.
    const icu::UnicodeString input = Internal::toIcu(text);
    icu::RegexMatcher matcher(Internal::toIcu(pattern), input, 0, status);
    if (U_FAILURE(status))
        return text.toString();
    const icu::UnicodeString replaced =
        matcher.replaceAll(u"<a href=\"$1\" class=\"linkified\">$1</a>", status);
    return U_SUCCESS(status) ? Internal::fromIcu(replaced) : text.toString();
}

QString wj_stringByStrippingTags(QStringView text)
{
    // This early return also skips the collapsing, so a text without "<" keeps its white space.
    if (!text.contains(u'<'))
        return text.toString();
    QList<QStringView> tags;
    QSet<QStringView> seen;
    for (qsizetype open = text.indexOf(u'<'); open >= 0; open = text.indexOf(u'<', open + 1)) {
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        const QStringView tag = text.mid(open, close - open + 1);
        if (!seen.contains(tag)) {
            seen.insert(tag);
            tags.append(tag);
        }
        open = close;
    }
    static const QSet<QString> inlineTags = {u"<a>"_s,      u"</a>"_s,      u"<span>"_s, u"</span>"_s,
                                             u"<strong>"_s, u"</strong>"_s, u"<em>"_s,   u"</em>"_s};
    QString out = text.toString();
    for (const QStringView tag : tags) {
        const QString spelled = tag.toString();
        // One call replaces all equal tags, which is why the list holds each spelling once.
        // "x<em>y</em>z" becomes "xyz", "x<p>y" becomes "x y".
        out.replace(spelled, inlineTags.contains(spelled) ? QString() : u" "_s);
    }
    return wj_stringByRemovingNewLinesAndWhitespace(out);
}

QString wj_stringByConvertingHTMLToPlainText(QStringView text)
{
    static const QSet<QString> inlineEnds = {u"a"_s,    u"b"_s,       u"i"_s,      u"q"_s,
                                             u"span"_s, u"em"_s,      u"strong"_s, u"cite"_s,
                                             u"abbr"_s, u"acronym"_s, u"label"_s};
    // Without the marker the rest of the text counts as skipped, so an unclosed comment, script or
    // tag drops everything after it.
    const auto skipPast = [&text](qsizetype from, QStringView marker) {
        const qsizetype at = text.indexOf(marker, from);
        return at < 0 ? text.size() : at + marker.size();
    };
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text[i] != u'<' && !isSpace(text[i]))
            ++i;
        out += text.mid(start, i - start);
        if (i == text.size())
            break;
        if (text[i] == u'<') {
            const QStringView rest = text.mid(i + 1);
            if (rest.startsWith(u"!--")) {
                i = skipPast(i + 4, u"-->");
            } else if (rest.startsWith(u"script")) {
                i = skipPast(i + 7, u"</script>");
            } else if (rest.startsWith(u'/')) {
                qsizetype nameEnd = i + 2;
                while (nameEnd < text.size() && text[nameEnd].unicode() < 128 && text[nameEnd].isLetter())
                    ++nameEnd;
                const QString name = text.mid(i + 2, nameEnd - i - 2).toString().toLower();
                // An inline end joins its neighbours: "a<b>b</b>c" gives "abc", while "a</p>b"
                // gives "a b".
                if (!inlineEnds.contains(name) && !out.isEmpty() && nameEnd < text.size())
                    out += u' ';
                i = skipPast(nameEnd, u">");
            } else {
                i = skipPast(i + 1, u">");
            }
            continue;
        }
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (!out.isEmpty() && i < text.size())
            out += u' ';
    }
    // Decoding comes last so that "&lt;b&gt;" ends as the visible text "<b>"; decoded earlier it
    // would be dropped as a tag.
    return wj_stringByUnescapingFromHTML(out);
}

} // namespace WJ
