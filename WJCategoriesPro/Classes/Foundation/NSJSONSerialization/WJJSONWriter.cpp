/*
 * Turns a QVariant tree into JSON text by recursive descent, adding to one output string as it
 * goes. The entry function makes a fresh writer for each call, checks that the top value is a
 * container, and lets one dispatcher pick the form of each value; arrays and objects call back
 * into it with the depth raised by one. Qt's JSON types take a side path that unwraps them one
 * level and rejoins the same array and object code. A false result at any depth stops the walk,
 * and the partial text is dropped.
 */
#include "Foundation/NSJSONSerialization/WJJSONWriter.h"

#include "Foundation/NSDictionary/WJOrderedMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

// One writer serves one text: m_out is not cleared, so a second writeTop() would append to the
// first result.
class Writer
{
public:
    explicit Writer(JsonStyle style) : m_style(style) {}

    bool writeTop(const QVariant &value)
    {
        if (!isContainer(value))
            return false;
        return write(value, 0);
    }

    QString text() const { return m_out; }

private:
    static bool isContainer(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
        case QMetaType::QJsonArray:
        case QMetaType::QJsonObject:
            return true;
        // A QJsonValue can hold a scalar as well, so its type id alone does not settle the
        // question.
        case QMetaType::QJsonValue: {
            const QJsonValue json = value.toJsonValue();
            return json.isArray() || json.isObject();
        }
        case QMetaType::QJsonDocument:
            return !value.toJsonDocument().isNull();
        default:
            // A type registered by the program gets its id at run time, which can't be a case
            // label, so the map is compared here.
            return value.metaType() == QMetaType::fromType<OrderedMap>();
        }
    }

    // A type without a branch, an invalid QVariant among them, ends in the default and fails the
    // whole text. A missing value inside a list is therefore refused, not written as null.
    bool write(const QVariant &value, int depth)
    {
        if (value.metaType() == QMetaType::fromType<OrderedMap>()) {
            const auto map = value.value<OrderedMap>();
            QList<std::pair<QString, QVariant>> entries(map.begin(), map.end());
            return writeObject(std::move(entries), depth);
        }
        switch (value.typeId()) {
        case QMetaType::Nullptr:
            m_out += u"null"_s;
            return true;
        case QMetaType::Bool:
            m_out += value.toBool() ? u"true"_s : u"false"_s;
            return true;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            m_out += QString::number(value.toLongLong());
            return true;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            m_out += QString::number(value.toULongLong());
            return true;
        case QMetaType::Float:
        case QMetaType::Double:
            return writeDouble(value.toDouble());
        case QMetaType::QString:
            writeString(value.toString());
            return true;
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString &item : value.toStringList())
                list.append(item);
            return writeArray(list, depth);
        }
        case QMetaType::QVariantList:
            return writeArray(value.toList(), depth);
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            QList<std::pair<QString, QVariant>> entries;
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                entries.append({it.key(), it.value()});
            return writeObject(std::move(entries), depth);
        }
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            // A hash has no fixed order, so compact text may list the same keys differently from
            // one run to another; pretty text sorts them.
            QList<std::pair<QString, QVariant>> entries;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                entries.append({it.key(), it.value()});
            return writeObject(std::move(entries), depth);
        }
        case QMetaType::QJsonValue:
            return writeJson(value.toJsonValue(), depth);
        case QMetaType::QJsonObject:
            return writeJson(value.toJsonObject(), depth);
        case QMetaType::QJsonArray:
            return writeJson(value.toJsonArray(), depth);
        case QMetaType::QJsonDocument: {
            const QJsonDocument doc = value.toJsonDocument();
            return doc.isArray() ? writeJson(doc.array(), depth) : writeJson(doc.object(), depth);
        }
        default:
            return false;
        }
    }

    bool writeJson(const QJsonValue &json, int depth)
    {
        switch (json.type()) {
        case QJsonValue::Null:
            m_out += u"null"_s;
            return true;
        case QJsonValue::Bool:
            m_out += json.toBool() ? u"true"_s : u"false"_s;
            return true;
        case QJsonValue::Double: {
            // Integers parsed from JSON keep their exact value.
            const QVariant number = json.toVariant();
            // As a double, 9007199254740993 would become 9007199254740992, so a LongLong goes back
            // through write(), which prints all its digits.
            return number.typeId() == QMetaType::LongLong ? write(number, depth)
                                                          : writeDouble(json.toDouble());
        }
        case QJsonValue::String:
            writeString(json.toString());
            return true;
        case QJsonValue::Array: {
            // Items stay wrapped as QJsonValue, so write() sends each one back here and a JSON
            // null is still seen as Null.
            QVariantList list;
            for (const QJsonValue &item : json.toArray())
                list.append(QVariant::fromValue(item));
            return writeArray(list, depth);
        }
        case QJsonValue::Object: {
            const QJsonObject object = json.toObject();
            QList<std::pair<QString, QVariant>> entries;
            for (auto it = object.constBegin(); it != object.constEnd(); ++it)
                entries.append({it.key(), QVariant::fromValue(QJsonValue(it.value()))});
            return writeObject(std::move(entries), depth);
        }
        case QJsonValue::Undefined:
            return false;
        }
        return false;
    }

    bool writeDouble(double number)
    {
        // JSON has no spelling for NaN or infinity, so one such number makes the whole call give
        // nullopt.
        if (!std::isfinite(number))
            return false;
        // Gives the fewest digits that read back as the same double: 0.1 stays 0.1 instead of
        // 0.10000000000000001, and 1e21 becomes 1e+21.
        m_out += QString::number(number, 'g', QLocale::FloatingPointShortest);
        return true;
    }

    // Serves keys and string values alike. It works on UTF-16 units, so a character outside the
    // basic plane passes through as its two surrogates, unescaped.
    void writeString(const QString &text)
    {
        m_out += u'"';
        for (const QChar ch : text) {
            switch (ch.unicode()) {
            case u'"':
                m_out += u"\\\""_s;
                break;
            case u'\\':
                m_out += u"\\\\"_s;
                break;
            case u'/':
                m_out += m_style == JsonStyle::Compact ? u"\\/"_s : u"/"_s;
                break;
            case u'\b':
                m_out += u"\\b"_s;
                break;
            case u'\f':
                m_out += u"\\f"_s;
                break;
            case u'\n':
                m_out += u"\\n"_s;
                break;
            case u'\r':
                m_out += u"\\r"_s;
                break;
            case u'\t':
                m_out += u"\\t"_s;
                break;
            default:
                if (ch.unicode() < 0x20)
                    m_out += u"\\u%1"_s.arg(ch.unicode(), 4, 16, QLatin1Char('0'));
                else
                    m_out += ch;
            }
        }
        m_out += u'"';
    }

    bool writeArray(const QVariantList &list, int depth)
    {
        m_out += u'[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                m_out += u',';
            newline(depth + 1);
            if (!write(list.at(i), depth + 1))
                return false;
        }
        // An empty list skips both line breaks and stays [] in pretty style too; otherwise the
        // closing bracket goes on its own line at the list's own depth.
        if (!list.isEmpty())
            newline(depth);
        m_out += u']';
        return true;
    }

    // Takes the entries by value, because pretty style reorders them and the source map must keep
    // its order.
    bool writeObject(QList<std::pair<QString, QVariant>> entries, int depth)
    {
        if (m_style == JsonStyle::Pretty) {
            // Keys compare by UTF-16 unit, so "Z" comes before "a".
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
        }
        m_out += u'{';
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0)
                m_out += u',';
            newline(depth + 1);
            writeString(entries.at(i).first);
            m_out += m_style == JsonStyle::Pretty ? u" : "_s : u":"_s;
            if (!write(entries.at(i).second, depth + 1))
                return false;
        }
        if (!entries.isEmpty())
            newline(depth);
        m_out += u'}';
        return true;
    }

    // For {"a":[1]} in pretty style, the 1 is written at depth 2 behind four spaces and the
    // closing ] at depth 1 behind two.
    void newline(int depth)
    {
        if (m_style == JsonStyle::Compact)
            return;
        m_out += u'\n';
        m_out += QString(depth * 2, u' ');
    }

    JsonStyle m_style;
    QString m_out;
};

} // namespace

std::optional<QString> jsonText(const QVariant &topLevel, JsonStyle style)
{
    Writer writer(style);
    if (!writer.writeTop(topLevel))
        return std::nullopt;
    return writer.text();
}

} // namespace WJ
