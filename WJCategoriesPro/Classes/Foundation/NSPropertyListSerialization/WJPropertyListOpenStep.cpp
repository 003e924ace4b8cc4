/*
 * Parses OpenStep text into a QVariant tree by recursive descent. openStepPropertyList decodes the
 * bytes and gives the text to a reader, whose methods share one cursor: each starts where the one
 * before stopped. object picks the dictionary, array, data or string method by the next character,
 * and containers call it back one level deeper. A syntax error returns nullopt or false and also
 * sets m_failed, which keeps read from trying the text again as a strings file.
 */
#include "Foundation/NSPropertyListSerialization/WJPropertyListOpenStep.h"

#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>

namespace WJ::Internal {
namespace {

// Bounds the recursion, which uses the thread's stack. The outermost value has depth 0, so a value
// at depth 512 is still read and one at 513 fails.
constexpr int kMaxDepth = 512;

// The slash is included, so a word such as a//b stays whole; only where blanks are skipped does //
// start a comment.
bool isUnquotedCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'/' || c == u':' || c == u'.' || c == u'-';
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

class OpenStepReader
{
public:
    explicit OpenStepReader(QStringView text) : m_text(text) {}

    std::optional<QVariant> read()
    {
        if (!skipBlanks() || atEnd())
            return std::nullopt;
        // Kept for a second pass. For a = b; the first pass reads the string a and stops at the
        // equals sign with text left over, so the cursor returns here and entries reads the pair
        // from its key.
        const qsizetype start = m_at;
        std::optional<QVariant> value = object(0);
        if (value && skipBlanks() && atEnd())
            return value;
        // A strings file: "key" = "value"; pairs without the braces.
        if (m_failed || !value || value->typeId() != QMetaType::QString)
            return std::nullopt;
        m_at = start;
        QVariantMap map;
        if (!entries(map, 0, false))
            return std::nullopt;
        return QVariant(map);
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    // Does no bounds check: callers must test atEnd first.
    char16_t peek() const { return m_text[m_at].unicode(); }

    // Skips white space and comments; false for a comment that never ends.
    bool skipBlanks()
    {
        while (!atEnd()) {
            const char16_t c = peek();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v') {
                ++m_at;
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'/') {
                // Stops at the line break, which the next round skips as white space. The end of
                // the text also ends such a comment, without failure.
                while (!atEnd() && peek() != u'\n' && peek() != u'\r')
                    ++m_at;
            } else if (c == u'/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == u'*') {
                const qsizetype end = m_text.indexOf(u"*/", m_at + 2);
                if (end < 0)
                    return fail();
                m_at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool fail()
    {
        m_failed = true;
        return false;
    }
    std::nullopt_t nothing()
    {
        m_failed = true;
        return std::nullopt;
    }

    // Expects the character after blanks and steps over it.
    bool expect(char16_t c)
    {
        if (!skipBlanks() || atEnd() || peek() != c)
            return fail();
        ++m_at;
        return true;
    }

    std::optional<QVariant> object(int depth)
    {
        // Checked before anything is consumed or any deeper call is made.
        if (depth > kMaxDepth || !skipBlanks() || atEnd())
            return nothing();
        const char16_t c = peek();
        if (c == u'{') {
            // The brace is consumed here because entries also reads pairs without braces; array,
            // data and quoted step over their own opening character.
            ++m_at;
            QVariantMap map;
            if (!entries(map, depth, true))
                return std::nullopt;
            return QVariant(map);
        }
        if (c == u'(')
            return array(depth);
        if (c == u'<')
            return data();
        const std::optional<QString> text = string();
        if (!text)
            return std::nullopt;
        return QVariant(*text);
    }

    // key = value; pairs up to "}" (braced) or to the end of the text.
    bool entries(QVariantMap &map, int depth, bool braced)
    {
        while (true) {
            if (!skipBlanks())
                return false;
            if (braced && !atEnd() && peek() == u'}') {
                ++m_at;
                return true;
            }
            // Running out of text means a missing brace in a dictionary, but is the normal end of
            // a strings file.
            if (atEnd())
                return braced ? fail() : true;
            const std::optional<QString> key = string();
            if (!key || !expect(u'='))
                return false;
            const std::optional<QVariant> value = object(depth + 1);
            // The semicolon is required after the last pair too: {a = 1} fails, {a = 1;} reads.
            if (!value || !expect(u';'))
                return false;
            // A repeated key replaces the earlier value: a = 1; a = 2; leaves the string 2.
            map.insert(*key, *value);
        }
    }

    std::optional<QVariant> array(int depth)
    {
        ++m_at;
        QVariantList list;
        if (!skipBlanks())
            return std::nullopt;
        // Handled apart because the loop below demands a value first; hence () is an empty list
        // while (,) fails.
        if (!atEnd() && peek() == u')') {
            ++m_at;
            return QVariant(list);
        }
        while (true) {
            const std::optional<QVariant> value = object(depth + 1);
            if (!value || !skipBlanks() || atEnd())
                return nothing();
            list.append(*value);
            const char16_t next = peek();
            ++m_at;
            if (next == u')')
                return QVariant(list);
            if (next != u',')
                return nothing();
            // A comma may stand before the closing parenthesis.
            if (!skipBlanks())
                return std::nullopt;
            // Accepts (a, ) as a list of one; a second comma would reach object as a value and
            // fail.
            if (!atEnd() && peek() == u')') {
                ++m_at;
                return QVariant(list);
            }
        }
    }

    std::optional<QVariant> data()
    {
        ++m_at;
        QByteArray bytes;
        // The first digit of a pair waits here, -1 meaning none. For 0f it holds 0, then 0 << 4 |
        // 15 gives the byte 15. Blanks are skipped before each digit, so they may split a pair.
        int high = -1;
        while (true) {
            if (!skipBlanks() || atEnd())
                return nothing();
            const char16_t c = peek();
            ++m_at;
            if (c == u'>')
                break;
            const int digit = hexValue(c);
            if (digit < 0)
                return nothing();
            if (high < 0) {
                high = digit;
            } else {
                bytes.append(char(high << 4 | digit));
                high = -1;
            }
        }
        // A digit still waiting means an odd count, as in <0fb>.
        if (high >= 0)
            return nothing();
        return QVariant(bytes);
    }

    std::optional<QString> string()
    {
        if (atEnd())
            return nothing();
        const char16_t c = peek();
        if (c == u'"' || c == u'\'')
            return quoted(c);
        const qsizetype start = m_at;
        while (!atEnd() && isUnquotedCharacter(peek()))
            ++m_at;
        // No character taken means this one cannot start a string. An empty string therefore has
        // to be quoted.
        if (m_at == start)
            return nothing();
        return m_text.mid(start, m_at - start).toString();
    }

    std::optional<QString> quoted(char16_t quote)
    {
        ++m_at;
        QString out;
        while (true) {
            if (atEnd())
                return nothing();
            const char16_t c = peek();
            ++m_at;
            // Only the same kind of quote closes the string; the other kind is ordinary text.
            if (c == quote)
                return out;
            if (c != u'\\') {
                out.append(QChar(c));
                continue;
            }
            if (atEnd())
                return nothing();
            const std::optional<char16_t> escaped = escape();
            if (!escaped)
                return nothing();
            out.append(QChar(*escaped));
        }
    }

    // The character after a backslash (already consumed).
    std::optional<char16_t> escape()
    {
        const char16_t c = peek();
        ++m_at;
        switch (c) {
        case u'a':
            return u'\a';
        case u'b':
            return u'\b';
        case u'f':
            return u'\f';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u't':
            return u'\t';
        case u'v':
            return u'\v';
        case u'U': {
            // One to four hexadecimal digits.
            int value = 0;
            int digits = 0;
            // Stopping at four digits keeps the value within one UTF-16 unit, and a fifth digit
            // stays in the string as text. A character outside the 16-bit range needs two escapes,
            // one per surrogate.
            while (digits < 4 && !atEnd() && hexValue(peek()) >= 0) {
                value = value << 4 | hexValue(peek());
                ++m_at;
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
            return char16_t(value);
        }
        default:
            break;
        }
        if (c >= u'0' && c <= u'7') {
            // Up to three octal digits.
            int value = c - u'0';
            // For \101 the value runs 1, 8, 65, which is the letter A. The largest, \777, is 511
            // and still fits.
            for (int digits = 1; digits < 3 && !atEnd() && peek() >= u'0' && peek() <= u'7'; ++digits)
                value = value << 3 | (m_text[m_at++].unicode() - u'0');
            return char16_t(value);
        }
        // Other characters stand for themselves, which is how a backslash or the enclosing quote
        // gets into a string.
        return c;
    }

    // A view, not a copy: the text must outlive the reader.
    QStringView m_text;
    qsizetype m_at = 0;
    // Never reset, so a reader serves for one read.
    bool m_failed = false;
};

} // namespace

std::optional<QVariant> openStepPropertyList(const QByteArray &data)
{
    // UTF-8 unless a byte-order mark says UTF-16 or UTF-32.
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    // Stateless makes a character cut off at the end of the data an error, instead of being held
    // back for a next call.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    // Meaningful only after the conversion above has run.
    if (decoder.hasError())
        return std::nullopt;
    return OpenStepReader(text).read();
}

} // namespace WJ::Internal
