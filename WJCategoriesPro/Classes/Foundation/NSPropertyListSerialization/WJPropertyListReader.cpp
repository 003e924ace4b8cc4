/*
 * Turns property-list bytes into a QVariant tree of maps, lists and scalars, or gives nullopt when
 * they cannot be read. The entry point at the end picks the decoder: bytes with the binary
 * signature go to the binary reader, others to the XML reader and, if that fails, to the OpenStep
 * parser. Both readers recurse from one top value and pass a failure up, so no partial tree gets
 * out. The binary reader checks the trailer first, because its later bounds checks rest on it. The
 * XML reader walks one forward stream, so its helpers must leave it at the end of the element they
 * consumed.
 */
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include "Foundation/NSNull/NSNull+WJCommon.h"
#include "Foundation/NSPropertyListSerialization/WJPropertyListOpenStep.h"

#include <QDateTime>
#include <QtEndian>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

// Bounds the recursion of both readers, and with it the stack they use. The top value has depth 0,
// so a value at depth 512 is still read and one at 513 makes the whole read fail.
constexpr int kMaxDepth = 512;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of binary dates.
constexpr double kReferenceEpoch = 978307200.0;

// Zero seconds gives (0 + 978307200) * 1000 = 978307200000 ms, midnight UTC on 2001-01-01. A
// number without a date gives an invalid QDateTime, which the caller turns into a failed read.
QDateTime dateFromReference(double seconds)
{
    // Milliseconds beyond 64 bits have no date.
    const double msecs = (seconds + kReferenceEpoch) * 1000.0;
    // The finite test stops NaN and infinity. The limit lies just under 2^63 (about 9.223e18), so
    // llround and the cast below stay in range.
    if (!std::isfinite(msecs) || std::abs(msecs) >= 9.2e18)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(msecs)), Qt::UTC);
}

// Expects an 8-byte header, the objects, a table of object offsets and a 32-byte trailer. Objects
// name each other by index into the table, so a reference is resolved through offsetOf() before
// its bytes are read. The budget and the decoded values pile up in the members, so one instance
// serves one read.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &data) : m_data(data) {}

    std::optional<QVariant> read()
    {
        constexpr qsizetype kTrailer = 32;
        if (m_data.size() < 8 + kTrailer || !m_data.startsWith("bplist00"))
            return std::nullopt;
        const qsizetype trailer = m_data.size() - kTrailer;
        m_offsetSize = quint8(m_data[trailer + 6]);
        m_refSize = quint8(m_data[trailer + 7]);
        const auto count = unsignedAt(trailer + 8, 8);
        const auto top = unsignedAt(trailer + 16, 8);
        const auto tableOffset = unsignedAt(trailer + 24, 8);
        // The two widths must be known good before the next check divides by one of them. That
        // check divides the room in the table instead of multiplying the count, so a huge count
        // cannot overflow.
        if (!count || !top || !tableOffset || !validIntSize(m_offsetSize) || !validIntSize(m_refSize))
            return std::nullopt;
        // Every offset must lie inside the table area, which sits before the trailer.
        if (*tableOffset < 8 || *tableOffset > quint64(trailer) || *count == 0 ||
            *count > (quint64(trailer) - *tableOffset) / m_offsetSize || *top >= *count)
            return std::nullopt;
        m_objectCount = *count;
        m_tableOffset = qsizetype(*tableOffset);
        m_objectsEnd = m_tableOffset;
        // A tree read from this file holds at most one object per reference slot the object area
        // has room for; more means shared references multiply.
        m_budget = quint64(m_objectsEnd - 8) / quint64(m_refSize) + 1;
        return object(*top, 0);
    }

private:
    static bool validIntSize(int size) { return size == 1 || size == 2 || size == 4 || size == 8; }

    // Reads big-endian: the bytes 01 2C with size 2 give 300. The bound here is the whole input,
    // not the object area, which is why object contents are also checked with fits().
    std::optional<quint64> unsignedAt(qsizetype at, int size) const
    {
        if (at < 0 || size <= 0 || size > 8 || at + size > m_data.size())
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(m_data[at + i]);
        return value;
    }

    std::optional<qsizetype> offsetOf(quint64 ref) const
    {
        if (ref >= m_objectCount)
            return std::nullopt;
        // The product cannot overflow: ref is below the count, and read() made sure that the whole
        // table fits before the trailer.
        const auto offset = unsignedAt(m_tableOffset + qsizetype(ref) * m_offsetSize, m_offsetSize);
        if (!offset || *offset < 8 || *offset >= quint64(m_objectsEnd))
            return std::nullopt;
        return qsizetype(*offset);
    }

    // The length in the marker's low nibble, or the integer object that follows it.
    std::optional<quint64> length(qsizetype &at, int nibble) const
    {
        // Marker 0x54 is a string of 4 characters. In 0x5F 0x10 0x14 the nibble 0xF says that an
        // integer object follows, here one byte holding 20. The position is then moved past that
        // integer, so the caller finds the contents there.
        if (nibble != 0xF)
            return quint64(nibble);
        if (at >= m_objectsEnd)
            return std::nullopt;
        const quint8 marker = quint8(m_data[at]);
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            return std::nullopt;
        const int size = 1 << (marker & 0x0F);
        const auto value = unsignedAt(at + 1, size);
        at += 1 + size;
        return value;
    }

    bool fits(qsizetype at, quint64 bytes) const
    {
        // Compares with the room left instead of adding to the position, so a length near 2^64
        // cannot wrap round and pass.
        return at >= 0 && at <= m_objectsEnd && bytes <= quint64(m_objectsEnd - at);
    }

    // Each object is decoded once; a reference met again shares the value and counts its size again.
    std::optional<QVariant> object(quint64 ref, int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        const auto done = m_done.find(ref);
        if (done != m_done.end())
            return spend(done->second.size) ? std::optional<QVariant>(done->second.value) : std::nullopt;
        // The difference in m_made after decoding is the size of this subtree, the object itself
        // included. An array naming one string twice counts 1 for the string, 1 for its reuse and
        // 1 for itself, so its size is 3. Ten such arrays nested in each other would make 2047
        // objects from some thirty bytes, which the budget refuses.
        const quint64 before = m_made;
        std::optional<QVariant> value = decoded(ref, depth);
        if (!value || !spend(1))
            return std::nullopt;
        m_done.emplace(ref, Decoded{*value, m_made - before});
        return value;
    }

    // Counts objects made into the tree; false once they exceed the budget.
    bool spend(quint64 objects)
    {
        // The subtraction cannot wrap, because m_made is raised only after this test and so stays
        // within the budget.
        if (objects > m_budget - m_made)
            return false;
        m_made += objects;
        return true;
    }

    // The reference slots of count entries of refs references each, when they fit the object area.
    bool fitsReferences(qsizetype at, quint64 count, quint64 refs) const
    {
        quint64 bytes = 0;
        return !__builtin_mul_overflow(count, refs * quint64(m_refSize), &bytes) && fits(at, bytes);
    }

    // Dispatches on the marker's high nibble, the type; the low nibble holds a size or a length.
    // Children must go through object() and not come here directly, or the depth limit, the
    // sharing and the budget would be bypassed.
    std::optional<QVariant> decoded(quint64 ref, int depth)
    {
        const auto start = offsetOf(ref);
        if (!start)
            return std::nullopt;
        qsizetype at = *start;
        const quint8 marker = quint8(m_data[at++]);
        const int nibble = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x00)
                return nullValue();
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            return std::nullopt;
        case 0x1:
            return integer(at, nibble);
        case 0x2: {
            if (nibble == 2 && fits(at, 4)) {
                // unsignedAt() has already put the bytes in host order, so copying the bits into
                // the floating-point value works on any byte order. The dereference needs no test
                // because fits() came first.
                const quint32 bits = quint32(*unsignedAt(at, 4));
                float value;
                std::memcpy(&value, &bits, 4);
                return QVariant(double(value));
            }
            if (nibble == 3 && fits(at, 8)) {
                const quint64 bits = *unsignedAt(at, 8);
                double value;
                std::memcpy(&value, &bits, 8);
                return QVariant(value);
            }
            return std::nullopt;
        }
        case 0x3: {
            if (marker != 0x33 || !fits(at, 8))
                return std::nullopt;
            const quint64 bits = *unsignedAt(at, 8);
            double seconds;
            std::memcpy(&seconds, &bits, 8);
            const QDateTime date = dateFromReference(seconds);
            return date.isValid() ? std::optional<QVariant>(date) : std::nullopt;
        }
        case 0x4: {
            const auto bytes = length(at, nibble);
            if (!bytes || !fits(at, *bytes))
                return std::nullopt;
            return QVariant(m_data.mid(at, qsizetype(*bytes)));
        }
        case 0x5: {
            const auto chars = length(at, nibble);
            if (!chars || !fits(at, *chars))
                return std::nullopt;
            return QVariant(QString::fromLatin1(m_data.constData() + at, qsizetype(*chars)));
        }
        case 0x6: {
            const auto units = length(at, nibble);
            // The unit count is bounded before it is doubled, since the doubling could otherwise
            // overflow and let a huge length through.
            if (!units || *units > quint64(m_objectsEnd) || !fits(at, *units * 2))
                return std::nullopt;
            QString text(qsizetype(*units), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(char16_t(*unsignedAt(at + 2 * i, 2)));
            return QVariant(text);
        }
        case 0x8: {
            // The nibble is one less than the byte count, so 0x80 is followed by one byte. Sizes
            // above 8 are refused by unsignedAt(). The number is wrapped in a one-entry map to
            // keep it distinct from a plain integer.
            const auto uid = unsignedAt(at, nibble + 1);
            if (!uid || !fits(at, quint64(nibble) + 1))
                return std::nullopt;
            return QVariant(QVariantMap{{u"CF$UID"_s, QVariant(qint64(*uid))}});
        }
        // Arrays and sets have the same layout, and both become a list.
        case 0xA:
        case 0xC:
            return array(at, nibble, ref, depth);
        case 0xD:
            return dictionary(at, nibble, ref, depth);
        default:
            return std::nullopt;
        }
    }

    std::optional<QVariant> integer(qsizetype at, int nibble) const
    {
        if (nibble > 4)
            return std::nullopt;
        // The nibble is a power of two: 0x10 has one byte, 0x13 eight and 0x14 sixteen.
        const int size = 1 << nibble;
        if (!fits(at, quint64(size)))
            return std::nullopt;
        if (size == 16) {
            // 128-bit integers carry values beyond 64 bits signed: the high half must be empty.
            const quint64 high = *unsignedAt(at, 8);
            const quint64 low = *unsignedAt(at + 8, 8);
            if (high == 0)
                return low > quint64(std::numeric_limits<qint64>::max()) ? QVariant(low)
                                                                         : QVariant(qint64(low));
            // A high half of all ones is the sign extension of a negative 64-bit number, so the
            // low half alone holds the value, provided its own sign bit is set.
            if (high == ~quint64(0) && qint64(low) < 0)
                return QVariant(qint64(low));
            return std::nullopt;
        }
        // One to four bytes are unsigned, eight bytes two's complement: both fit a qint64.
        return QVariant(qint64(*unsignedAt(at, size)));
    }

    // Refuses a container that is already being decoded further up, which is how a cycle shows
    // itself: an array that contains itself is not yet in m_done when its own reference is met.
    // The linear scan stays short because the depth limit bounds the list.
    bool enter(quint64 ref)
    {
        for (quint64 open : m_open) {
            if (open == ref)
                return false;
        }
        m_open.push_back(ref);
        return true;
    }

    std::optional<QVariant> array(qsizetype at, int nibble, quint64 ref, int depth)
    {
        const auto count = length(at, nibble);
        // The count is checked against the object area before the list reserves memory for it, so
        // a false count cannot cause a huge allocation.
        if (!count || !fitsReferences(at, *count, 1) || !enter(ref))
            return std::nullopt;
        QVariantList list;
        list.reserve(qsizetype(*count));
        for (quint64 i = 0; i < *count; ++i) {
            const auto child = object(*unsignedAt(at + qsizetype(i) * m_refSize, m_refSize), depth + 1);
            if (!child)
                return std::nullopt;
            list.append(*child);
        }
        // Only the success path closes the container. The failing returns may leave it open
        // because the whole read then fails.
        m_open.pop_back();
        return QVariant(list);
    }

    std::optional<QVariant> dictionary(qsizetype at, int nibble, quint64 ref, int depth)
    {
        const auto count = length(at, nibble);
        if (!count || !fitsReferences(at, *count, 2) || !enter(ref))
            return std::nullopt;
        QVariantMap map;
        // The key references come first as one block, then the value references in the same order.
        // With two entries, one-byte references and the block at 20, the keys are at 20 and 21 and
        // the values at 22 and 23.
        const qsizetype values = at + qsizetype(*count) * m_refSize;
        for (quint64 i = 0; i < *count; ++i) {
            const auto key = object(*unsignedAt(at + qsizetype(i) * m_refSize, m_refSize), depth + 1);
            if (!key || key->typeId() != QMetaType::QString)
                return std::nullopt;
            const auto value = object(*unsignedAt(values + qsizetype(i) * m_refSize, m_refSize), depth + 1);
            if (!value)
                return std::nullopt;
            // A repeated key replaces the earlier entry, so the last one wins.
            map.insert(key->toString(), *value);
        }
        m_open.pop_back();
        return QVariant(map);
    }

    // A reference to the caller's bytes, which must outlive the reader.
    const QByteArray &m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    qsizetype m_tableOffset = 0;
    qsizetype m_objectsEnd = 0;
    // The containers being decoded at the moment, outermost first.
    std::vector<quint64> m_open;
    struct Decoded
    {
        QVariant value;
        quint64 size; // objects in the tree below and with it
    };
    // Finished objects by reference number. An object is entered only once it is complete, so a
    // cycle cannot be answered from here.
    std::unordered_map<quint64, Decoded> m_done;
    quint64 m_budget = 0;
    quint64 m_made = 0;
};

// Element handlers start with the stream on a start tag and, on success, leave it on the matching
// end tag. nextElement() depends on this: it takes the next end tag it meets as the end of the
// enclosing container.
class XmlReader
{
public:
    explicit XmlReader(const QByteArray &data) : m_xml(data) {}

    std::optional<QVariant> read()
    {
        if (!nextElement())
            return std::nullopt;
        std::optional<QVariant> value;
        if (m_xml.name() == u"plist"_s) {
            if (!nextElement())
                return std::nullopt;
            value = element(0);
            // After the value the next tag must be the closing one of plist; a second value makes
            // the read fail.
            if (value && nextElement())
                return std::nullopt;
        } else {
            value = element(0);
        }
        // This is where stray text and stream errors are finally caught. They end a container's
        // loop just as an end tag does, so a list can come back looking complete.
        if (!value || m_xml.hasError() || m_malformed)
            return std::nullopt;
        return value;
    }

private:
    // Moves to the next start element inside the current one; false at its end.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            // Line breaks and indentation between elements are skipped, but other text is not
            // allowed there.
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()) {
                m_malformed = true;
                return false;
            }
        }
        return false;
    }

    std::optional<QVariant> element(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        const QString name = m_xml.name().toString();
        if (name == u"dict"_s)
            return dictionary(depth);
        if (name == u"array"_s) {
            QVariantList list;
            while (nextElement()) {
                const auto child = element(depth + 1);
                if (!child)
                    return std::nullopt;
                list.append(*child);
            }
            return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(list);
        }
        if (name == u"true"_s || name == u"false"_s) {
            // Moves to the end tag, as the other branches do by reading the element's text.
            m_xml.skipCurrentElement();
            return QVariant(name == u"true"_s);
        }
        // The remaining kinds hold text only; a child element inside one raises a stream error
        // here.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return std::nullopt;
        if (name == u"string"_s)
            return QVariant(text);
        if (name == u"integer"_s) {
            bool ok = false;
            const QString trimmed = text.trimmed();
            const qint64 value = trimmed.toLongLong(&ok);
            if (ok)
                return QVariant(value);
            // The second attempt is for values above the signed range: 18446744073709551615 fails
            // as qint64 and is kept as quint64.
            const quint64 big = trimmed.toULongLong(&ok);
            return ok ? std::optional<QVariant>(big) : std::nullopt;
        }
        if (name == u"real"_s) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(value) : std::nullopt;
        }
        if (name == u"date"_s) {
            const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(date.toUTC()) : std::nullopt;
        }
        if (name == u"data"_s) {
            // White space is removed first because the strict decoder would reject the line breaks
            // and indentation of wrapped data.
            const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1().simplified().replace(' ', ""),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? std::optional<QVariant>(*decoded) : std::nullopt;
        }
        return std::nullopt;
    }

    // Reads key and value elements in strict alternation. A key without a value fails, and a
    // repeated key keeps the last value.
    std::optional<QVariant> dictionary(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != u"key"_s)
                return std::nullopt;
            const QString key = m_xml.readElementText();
            if (m_xml.hasError() || !nextElement())
                return std::nullopt;
            const auto value = element(depth + 1);
            if (!value)
                return std::nullopt;
            map.insert(key, *value);
        }
        return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(map);
    }

    QXmlStreamReader m_xml;
    bool m_malformed = false;
};

} // namespace

std::optional<QVariant> propertyListFromData(const QByteArray &data)
{
    // The prefix settles the choice: a damaged binary list is not tried as text.
    if (data.startsWith("bplist"))
        return BinaryReader(data).read();
    // The XML reader doubles as the test for XML. OpenStep text has no start element, so it fails
    // there and falls through to the last parser.
    if (std::optional<QVariant> xml = XmlReader(data).read())
        return xml;
    return Internal::openStepPropertyList(data);
}

} // namespace WJ
