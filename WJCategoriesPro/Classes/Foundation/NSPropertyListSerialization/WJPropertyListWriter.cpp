/*
 * Turns a QVariant tree into property-list bytes, as XML text or in the binary form. Both writers
 * first classify a value, and one value without a property-list kind makes the whole write fail.
 * The XML writer emits text while it walks the tree. The binary writer needs two passes: it
 * numbers the objects in a flat list, then encodes them, because the width of a reference depends
 * on how many objects there are. In both, the bytes are meaningful only after a write that
 * returned true.
 */
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include <QDateTime>
#include <QLocale>
#include <QtEndian>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

// Must equal the reader's constant, or binary dates would shift between writing and reading.
constexpr double kReferenceEpoch = 978307200.0;

// Unsigned is kept for values above the signed 64-bit maximum, which need another conversion in
// XML and a 16-byte form in binary. Smaller unsigned values count as Integer.
enum class Kind { Invalid, Dictionary, Array, String, Integer, Unsigned, Real, Boolean, Date, Data };

// Decides by the stored type, not by what the variant could convert to, so the text "1" stays a
// string. Types that are not listed, an empty variant among them, are Invalid.
Kind kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return Kind::Dictionary;
    case QMetaType::QVariantList:
    // A string list can share the array path because toList() converts it to a list of variants.
    case QMetaType::QStringList:
        return Kind::Array;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return Kind::Integer;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max()) ? Kind::Unsigned
                                                                                 : Kind::Integer;
    case QMetaType::Float:
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QDateTime:
        // An invalid date has no form in either format, so it is refused before a writer sees it.
        return value.toDateTime().isValid() ? Kind::Date : Kind::Invalid;
    case QMetaType::QByteArray:
        return Kind::Data;
    default:
        return Kind::Invalid;
    }
}

QString escaped(const QString &text)
{
    // Quotes need no escape in element text, so they are put back. Text that itself contains
    // &quot; survives: its ampersand has become &amp; by then, giving &amp;quot;, which the
    // replacement does not match.
    return text.toHtmlEscaped().replace(u"&quot;"_s, u"\""_s);
}

// XML 1.0 has no form for control characters other than tab and line breaks, for U+FFFE and U+FFFF
// or for a lone surrogate: such text has no XML property-list form (the binary one holds it).
bool xmlCanHold(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A proper pair is one character. Its low half is skipped here, or the next round would
        // take it for a lone surrogate.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

// Indents with one tab per level, the top value at level 0. A failed write leaves partial text in
// the buffer, which the caller drops.
class XmlWriter
{
public:
    bool write(const QVariant &value)
    {
        m_out = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                u"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                u"\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                u"<plist version=\"1.0\">\n"_s;
        if (!element(value, 0))
            return false;
        m_out += u"</plist>\n"_s;
        return true;
    }
    QByteArray bytes() const { return m_out.toUtf8(); }

private:
    void line(int depth, const QString &text) { m_out += QString(depth, u'\t') + text + u'\n'; }

    bool element(const QVariant &value, int depth)
    {
        switch (kindOf(value)) {
        case Kind::Dictionary: {
            const QVariantMap map = value.toMap();
            if (map.isEmpty()) {
                line(depth, u"<dict/>"_s);
                return true;
            }
            line(depth, u"<dict>"_s);
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Keys are tested like string values, since an unusable character in a key would
                // spoil the document just as much.
                if (!xmlCanHold(it.key()))
                    return false;
                line(depth + 1, u"<key>"_s + escaped(it.key()) + u"</key>"_s);
                if (!element(it.value(), depth + 1))
                    return false;
            }
            line(depth, u"</dict>"_s);
            return true;
        }
        case Kind::Array: {
            const QVariantList list = value.toList();
            if (list.isEmpty()) {
                line(depth, u"<array/>"_s);
                return true;
            }
            line(depth, u"<array>"_s);
            for (const QVariant &item : list) {
                if (!element(item, depth + 1))
                    return false;
            }
            line(depth, u"</array>"_s);
            return true;
        }
        case Kind::String:
            if (!xmlCanHold(value.toString()))
                return false;
            line(depth, u"<string>"_s + escaped(value.toString()) + u"</string>"_s);
            return true;
        case Kind::Integer:
            line(depth, u"<integer>"_s + QString::number(value.toLongLong()) + u"</integer>"_s);
            return true;
        case Kind::Unsigned:
            line(depth, u"<integer>"_s + QString::number(value.toULongLong()) + u"</integer>"_s);
            return true;
        case Kind::Real: {
            const double real = value.toDouble();
            // Property lists in XML have no agreed text for NaN or infinity; the binary writer
            // refuses them too.
            if (!std::isfinite(real))
                return false;
            // The shortest form that reads back to the same double: 0.1 is written as 0.1 and not
            // as 0.10000000000000001.
            line(depth,
                 u"<real>"_s + QString::number(real, 'g', QLocale::FloatingPointShortest) + u"</real>"_s);
            return true;
        }
        case Kind::Boolean:
            line(depth, value.toBool() ? u"<true/>"_s : u"<false/>"_s);
            return true;
        case Kind::Date: {
            // ISO 8601 text holds the years 1 to 9999 only.
            const QDateTime date = value.toDateTime().toUTC();
            if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
                return false;
            line(depth, u"<date>"_s + date.toString(Qt::ISODate) + u"</date>"_s);
            return true;
        }
        case Kind::Data:
            line(depth, u"<data>"_s);
            // The Base64 text stands on one line of its own; the reader drops the white space
            // around it.
            line(depth, QString::fromLatin1(value.toByteArray().toBase64()));
            line(depth, u"</data>"_s);
            return true;
        case Kind::Invalid:
            break;
        }
        return false;
    }

    QString m_out;
};

// Use a new instance for each write: the object list is not cleared, and the trailer names object
// 0 as the top.
class BinaryWriter
{
public:
    bool write(const QVariant &value)
    {
        if (!flatten(value))
            return false;
        const quint64 count = m_objects.size();
        // References run from 0 to count - 1. With 255 objects one byte is enough, and from 256 on
        // two are used.
        m_refSize = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 4;
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        offsets.reserve(m_objects.size());
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            // The offset is noted before the object is encoded, so it points at the object's
            // marker byte.
            offsets.push_back(quint64(out.size()));
            encode(out, i);
        }
        const quint64 tableOffset = quint64(out.size());
        // The table starts after the last object, so its own position is larger than any offset in
        // it, and a width that holds this position holds them all.
        const int offsetSize = tableOffset <= 0xFF         ? 1
                               : tableOffset <= 0xFFFF     ? 2
                               : tableOffset <= 0xFFFFFFFF ? 4
                                                           : 8;
        for (quint64 offset : offsets)
            appendUnsigned(out, offset, offsetSize);
        // The trailer has a fixed size of 32 bytes: 6 of padding, the 2 widths and three 8-byte
        // numbers for the count, the top object and the table position. The reader finds it by
        // counting back from the end.
        out.append(QByteArray(6, '\0'));
        out.append(char(offsetSize));
        out.append(char(m_refSize));
        appendUnsigned(out, count, 8);
        appendUnsigned(out, 0, 8);
        appendUnsigned(out, tableOffset, 8);
        m_out = out;
        return true;
    }
    QByteArray bytes() const { return m_out; }

private:
    struct Object
    {
        QVariant value;
        Kind kind;
        // Indexes into m_objects. A dictionary holds all its key references first and then its
        // values in the same order; scalars leave this empty.
        std::vector<quint64> refs;
    };

    static void appendUnsigned(QByteArray &out, quint64 value, int size)
    {
        // Most significant byte first: 300 in two bytes gives 01 2C.
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out.append(char((value >> shift) & 0xFF));
    }

    static void appendMarker(QByteArray &out, int type, quint64 length)
    {
        // A nibble of 15 is taken as the sign that an integer follows, so 14 is the longest length
        // stored in the marker. A string of 20 characters starts 5F 10 14.
        if (length < 15) {
            out.append(char((type << 4) | int(length)));
            return;
        }
        out.append(char((type << 4) | 0xF));
        appendInteger(out, qint64(length));
    }

    static void appendInteger(QByteArray &out, qint64 value)
    {
        // Picks the smallest width: 300 becomes 11 01 2C. Negative numbers take the full eight
        // bytes, because shorter integers are read as unsigned and -1 in one byte would come back
        // as 255.
        if (value >= 0 && value <= 0xFF) {
            out.append(char(0x10));
            appendUnsigned(out, quint64(value), 1);
        } else if (value >= 0 && value <= 0xFFFF) {
            out.append(char(0x11));
            appendUnsigned(out, quint64(value), 2);
        } else if (value >= 0 && value <= 0xFFFFFFFFLL) {
            out.append(char(0x12));
            appendUnsigned(out, quint64(value), 4);
        } else {
            out.append(char(0x13));
            appendUnsigned(out, quint64(value), 8);
        }
    }

    static void appendDouble(QByteArray &out, double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        appendUnsigned(out, bits, 8);
    }

    // Objects are numbered in the order met, the top object first; containers list their refs.
    bool flatten(const QVariant &value)
    {
        const Kind kind = kindOf(value);
        if (kind == Kind::Invalid || (kind == Kind::Real && !std::isfinite(value.toDouble())))
            return false;
        // The object is reached by index and not by reference, because the recursion appends to
        // the vector and may move its elements.
        const std::size_t index = m_objects.size();
        m_objects.push_back({value, kind, {}});
        if (kind == Kind::Array) {
            for (const QVariant &item : value.toList()) {
                // The current size is the number the item will get, as flatten() appends the value
                // itself before its children. For a list of two strings the list is 0 and its
                // references are 1 and 2.
                m_objects[index].refs.push_back(m_objects.size());
                if (!flatten(item))
                    return false;
            }
        } else if (kind == Kind::Dictionary) {
            const QVariantMap map = value.toMap();
            std::vector<quint64> keys, values;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                // Keys get consecutive numbers before any value is visited. For a map of a to 1
                // and b to a list holding 2, the map is 0, the keys 1 and 2, the values 3 and 4
                // and the inner item 5, so the references are 1, 2, 3, 4. Equal strings are not
                // shared; each gets its own object.
                keys.push_back(m_objects.size());
                m_objects.push_back({QVariant(it.key()), Kind::String, {}});
            }
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                values.push_back(m_objects.size());
                if (!flatten(it.value()))
                    return false;
            }
            keys.insert(keys.end(), values.begin(), values.end());
            m_objects[index].refs = std::move(keys);
        }
        return true;
    }

    // Needs m_refSize to be set, so it may run only after flatten() has numbered the whole tree.
    // Children are written as references; their own bytes come when write() reaches their index.
    void encode(QByteArray &out, std::size_t index)
    {
        const Object &object = m_objects[index];
        switch (object.kind) {
        case Kind::Boolean:
            out.append(char(object.value.toBool() ? 0x09 : 0x08));
            break;
        case Kind::Integer:
            appendInteger(out, object.value.toLongLong());
            break;
        case Kind::Unsigned:
            // Eight bytes would be read as a negative number, so the value goes out in sixteen
            // with an empty high half.
            out.append(char(0x14));
            appendUnsigned(out, 0, 8);
            appendUnsigned(out, object.value.toULongLong(), 8);
            break;
        case Kind::Real:
            out.append(char(0x23));
            appendDouble(out, object.value.toDouble());
            break;
        case Kind::Date:
            out.append(char(0x33));
            // Milliseconds since 1970 become seconds since 2001, with the fraction kept: the start
            // of 1970 is stored as -978307200.
            appendDouble(out, object.value.toDateTime().toMSecsSinceEpoch() / 1000.0 - kReferenceEpoch);
            break;
        case Kind::Data: {
            const QByteArray data = object.value.toByteArray();
            appendMarker(out, 0x4, quint64(data.size()));
            out.append(data);
            break;
        }
        case Kind::String: {
            const QString text = object.value.toString();
            const bool ascii =
                std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii) {
                appendMarker(out, 0x5, quint64(text.size()));
                out.append(text.toLatin1());
            } else {
                // The length counts UTF-16 units, not characters or bytes, so a surrogate pair
                // counts as 2.
                appendMarker(out, 0x6, quint64(text.size()));
                for (const QChar c : text)
                    appendUnsigned(out, c.unicode(), 2);
            }
            break;
        }
        case Kind::Array:
            appendMarker(out, 0xA, object.refs.size());
            for (quint64 ref : object.refs)
                appendUnsigned(out, ref, m_refSize);
            break;
        case Kind::Dictionary:
            // The reference list holds a key and a value for each entry, while the marker takes
            // the number of entries.
            appendMarker(out, 0xD, object.refs.size() / 2);
            for (quint64 ref : object.refs)
                appendUnsigned(out, ref, m_refSize);
            break;
        // Not reached, since flatten() refuses such values.
        case Kind::Invalid:
            break;
        }
    }

    std::vector<Object> m_objects;
    int m_refSize = 1;
    QByteArray m_out;
};

} // namespace

// Gives nullopt when the tree holds something the chosen format cannot express. The formats differ
// in this: text with control characters and years outside 1 to 9999 fail as XML but can be written
// as binary.
std::optional<QByteArray> propertyListData(const QVariant &value, PropertyListFormat format)
{
    if (format == PropertyListFormat::Xml) {
        XmlWriter writer;
        return writer.write(value) ? std::optional<QByteArray>(writer.bytes()) : std::nullopt;
    }
    BinaryWriter writer;
    return writer.write(value) ? std::optional<QByteArray>(writer.bytes()) : std::nullopt;
}

} // namespace WJ
