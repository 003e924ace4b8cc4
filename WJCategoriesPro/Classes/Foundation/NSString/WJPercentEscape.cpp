/*
 * Percent-escapes UTF-16 text without an intermediate UTF-8 copy, and decodes it again. Escaping
 * runs twice over the text with the same table: the first pass counts the output and finds
 * unpaired surrogates, the second writes into a buffer of exactly that size. Both passes read code
 * points through the same function, which keeps count and output in step. The tables of characters
 * left unescaped are built at compile time.
 */
#include "Foundation/NSString/WJPercentEscape.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include <QStringDecoder>

#include <array>

namespace WJ::Internal {
namespace {

using AllowedTable = std::array<bool, 128>;

// Letters, digits and "-._~" are in every table; `extra` adds to them and must be ASCII, since the
// table has 128 entries.
constexpr AllowedTable makeTable(const char *extra)
{
    AllowedTable table{};
    for (char c = 'a'; c <= 'z'; ++c)
        table[size_t(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c)
        table[size_t(c)] = true;
    for (char c = '0'; c <= '9'; ++c)
        table[size_t(c)] = true;
    for (const char *p = "-._~"; *p; ++p)
        table[size_t(*p)] = true;
    for (const char *p = extra; *p; ++p)
        table[size_t(*p)] = true;
    return table;
}

// The percent sign is in none of the tables, so escaping an escaped text escapes it again: "%20"
// becomes "%2520".
constexpr AllowedTable kStrict = makeTable("");
constexpr AllowedTable kQueryComponent = makeTable("/?");
constexpr AllowedTable kQueryAllowed = makeTable("!$&'()*+,;=:@/?");

const AllowedTable &tableFor(EscapeSet set)
{
    switch (set) {
    case EscapeSet::QueryComponent:
        return kQueryComponent;
    case EscapeSet::QueryAllowed:
        return kQueryAllowed;
    case EscapeSet::Strict:
        break;
    }
    return kStrict;
}

// UTF-8 length of the code point starting at unit i (advancing i past a surrogate pair); 0 for an
// unpaired surrogate.
int utf8Length(QStringView text, qsizetype &i, char32_t &codePoint)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c)) {
        if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
            return 0;
        // The index moves to the second unit here, and the caller's loop step then moves past the
        // pair. Without this the low surrogate would be read again and taken for an unpaired one.
        codePoint = QChar::surrogateToUcs4(c, text[++i].unicode());
        return 4;
    }
    if (QChar::isLowSurrogate(c))
        return 0;
    codePoint = c;
    // A single unit needs three bytes at most; four are needed only for code points that come as a
    // surrogate pair.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

bool hasExtension(QStringView component)
{
    // What counts as an extension after the last dot is decided by wj_isSafe; a component without
    // a dot has none.
    const qsizetype dot = component.lastIndexOf(u'.');
    return dot >= 0 && wj_isSafe(component.mid(dot + 1));
}

// The escaped length of the text; -1 for an unpaired surrogate.
qsizetype escapedSize(QStringView text, const AllowedTable &allowed)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 128 && allowed[c]) {
            ++size;
            continue;
        }
        char32_t codePoint = 0;
        const int length = utf8Length(text, i, codePoint);
        if (length == 0)
            return -1;
        // Each UTF-8 byte becomes three characters: "é" has two bytes and adds 6, as "%C3%A9".
        size += 3 * length;
    }
    return size;
}

// Writes the escaped text (whose size escapedSize checked) and returns the end.
char16_t *writeEscaped(QStringView text, const AllowedTable &allowed, char16_t *p)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    const auto put = [&p](unsigned byte) {
        *p++ = u'%';
        *p++ = hex[byte >> 4];
        *p++ = hex[byte & 15];
    };
    // Nothing checks the room left, so text and table must be the ones the size was counted with.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 128 && allowed[c]) {
            *p++ = c;
            continue;
        }
        char32_t cp = 0;
        switch (utf8Length(text, i, cp)) {
        case 1:
            put(cp);
            break;
        case 2:
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
            break;
        case 3:
            // The lead byte carries the top 4 bits and the other two 6 bits each: U+4E2D gives E4,
            // B8, AD and so "%E4%B8%AD".
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
            break;
        // This is the four-byte case. Length 0 does not get here, because callers give up when the
        // counting pass returns -1.
        default:
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
            break;
        }
    }
    return p;
}

} // namespace

std::optional<QString> percentEscaped(QStringView text, EscapeSet set)
{
    const AllowedTable &allowed = tableFor(set);
    const qsizetype size = escapedSize(text, allowed);
    if (size < 0)
        return std::nullopt;
    // Every escape makes the text longer, by at least two characters, so an equal size means there
    // is nothing to escape.
    if (size == text.size())
        return text.toString();
    QString out(size, Qt::Uninitialized);
    writeEscaped(text, allowed, reinterpret_cast<char16_t *>(out.data()));
    return out;
}

std::optional<QString> percentDecoded(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    // Working on bytes lets plain non-ASCII characters and escaped bytes end up in the same UTF-8
    // sequence.
    const QByteArray source = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] != '%') {
            bytes.append(source[i]);
            continue;
        }
        // Both digits must exist: in "a%4" the percent sign is at index 1 and index 3 is past the
        // end, so the whole text is refused.
        if (i + 2 >= source.size())
            return std::nullopt;
        const int high = digit(source[i + 1]);
        const int low = digit(source[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%4A" gives 4 << 4 | 10 = 0x4A, the letter "J". The index then skips the two digits, and
        // the loop step passes the percent sign.
        bytes.append(char(high << 4 | low));
        i += 2;
    }
    // A leading U+FEFF is text here, not a byte-order mark: decoding gives back what was escaped.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The bytes are decoded together, since one character can span several escapes.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<QString> escapedPathText(QStringView text)
{
    const qsizetype slash = text.lastIndexOf(u'/');
    // Without a slash the index is -1, so the component is the whole text.
    const QStringView component = text.mid(slash + 1);
    if (!hasExtension(component))
        return percentEscaped(text, EscapeSet::QueryAllowed);
    // The part before the last component loosely, the component strictly, into one buffer.
    const qsizetype beforeSize = slash >= 0 ? escapedSize(text.left(slash), kQueryAllowed) : 0;
    // The strict set also escapes "&", "?" and the like: if "png" counts as an extension,
    // "a/b&c.png" becomes "a/b%26c.png", while "a/b&c" stays as it is.
    const qsizetype componentSize = escapedSize(component, kStrict);
    if (beforeSize < 0 || componentSize < 0)
        return std::nullopt;
    // The slash between the two parts belongs to neither count and needs its own place.
    QString out(beforeSize + (slash >= 0 ? 1 : 0) + componentSize, Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    if (slash >= 0) {
        p = writeEscaped(text.left(slash), kQueryAllowed, p);
        *p++ = u'/';
    }
    writeEscaped(component, kStrict, p);
    return out;
}

} // namespace WJ::Internal
