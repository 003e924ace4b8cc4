/*
 * Reads loosely typed dictionary values as numbers or texts, converts dictionaries to and from
 * property lists and JSON, and selects or removes entries by key. The typed reads of the header
 * unwrap a value with normalized, then convert it here, texts going through NSNumberFromID.
 * Conversions that can fail return an empty optional. Key-based helpers treat a null key as
 * absent, and the pop functions change the caller's map.
 */
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"

#include "Foundation/NSJSONSerialization/WJJSONWriter.h"
#include "Foundation/NSPropertyListSerialization/WJPropertyList.h"

#include <QLocale>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

using namespace Qt::StringLiterals;

namespace WJ {

namespace detail {

namespace {

std::string::size_type firstNonBlank(const std::string &text)
{
    std::string::size_type at = 0;
    // The cast is needed because isspace is undefined for negative values, which bytes of
    // non-ASCII UTF-8 text can be where char is signed.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

// strtod in the C locale: blanks skipped, reads as far as it fits, +-HUGE_VAL beyond the range.
double leadingDouble(const QString &text)
{
    // Made once and kept for the life of the process. Under a global locale with a decimal comma,
    // plain strtod would read "1.5" as 1.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string bytes = text.toStdString();
    return strtod_l(bytes.c_str(), nullptr, cLocale);
}

// Reads an optional sign and the digits after it, stopping at the first other character: " -42abc"
// gives -42 and "abc" gives 0.
qint64 leadingInteger(const QString &text)
{
    const std::string bytes = text.toStdString();
    auto at = firstNonBlank(bytes);
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
        negative = bytes[at] == '-';
        ++at;
    }
    quint64 magnitude = 0;
    // The negative range reaches one further than the positive one, so the magnitude is collected
    // unsigned with a limit that depends on the sign.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
        const quint64 digit = quint64(bytes[at] - '0');
        // The test comes before the multiplication, so nothing overflows. At 922337203685477580 a
        // further 7 still fits the positive limit, while an 8 gives the limit; later digits then
        // leave it there.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

} // namespace

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    // Booleans count as numbers, so callers that want a different text for them must test Bool
    // first.
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QVariant normalized(const QVariant &value)
{
    if (value.typeId() != QMetaType::QJsonValue)
        return value;
    const QJsonValue json = value.toJsonValue();
    if (json.isUndefined())
        return {};
    // A JSON null becomes a valid variant holding nullptr, which keeps it distinct from the
    // invalid variant of a missing key.
    if (json.isNull())
        return QVariant::fromValue(nullptr);
    return json.toVariant();
}

std::optional<QVariant> NSNumberFromID(const QVariant &value)
{
    if (isNumber(value))
        return value;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    const QString lower = text.toLower();
    // The words must match the whole text: " true" with a blank is not one, and goes on to the
    // integer reading, which gives 0.
    if (lower == u"true"_s || lower == u"yes"_s)
        return QVariant(true);
    if (lower == u"false"_s || lower == u"no"_s)
        return QVariant(false);
    if (lower == u"nil"_s || lower == u"null"_s)
        return std::nullopt;
    // Only a "." selects the double reading: "1.5e3" gives 1500.0, but "1e5" gives the integer 1.
    if (text.contains(u'.'))
        return QVariant(leadingDouble(text));
    return QVariant(leadingInteger(text));
}

QVariant numberValueForValue(const QVariant &value, const QVariant &defaultValue)
{
    if (isNumber(value))
        return value;
    // A text never falls back to the default: "null" gives an invalid variant and "abc" gives 0.
    if (value.typeId() == QMetaType::QString)
        return NSNumberFromID(value).value_or(QVariant());
    return defaultValue;
}

QString stringValueForValue(const QVariant &value, const QString &defaultValue)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Comes before the general number case, where QVariant would write "true" or "false".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"1"_s : u"0"_s;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(value))
        return value.toString();
    return defaultValue;
}

} // namespace detail

bool wj_isSafe(const QVariantMap &map)
{
    return !map.isEmpty();
}

bool wj_isSafe(const OrderedMap &map)
{
    return !map.isEmpty();
}

std::optional<QVariantMap> wj_dictionaryWithPlistData(const QByteArray &data)
{
    const auto value = propertyListFromData(data);
    // A readable list whose root is an array or a single value is refused as well.
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value->toMap();
}

std::optional<QVariantMap> wj_dictionaryWithPlistString(const QString &text)
{
    return text.isNull() ? std::nullopt : wj_dictionaryWithPlistData(text.toUtf8());
}

std::optional<QByteArray> wj_plistData(const QVariantMap &map)
{
    return propertyListData(map, PropertyListFormat::Binary);
}

std::optional<QString> wj_plistString(const QVariantMap &map)
{
    const auto xml = propertyListData(map, PropertyListFormat::Xml);
    return xml ? std::optional<QString>(QString::fromUtf8(*xml)) : std::nullopt;
}

std::optional<QString> wj_jsonString(const QVariantMap &map)
{
    return jsonText(map, JsonStyle::Compact);
}

std::optional<QString> wj_jsonString(const OrderedMap &map)
{
    return jsonText(QVariant::fromValue(map), JsonStyle::Compact);
}

std::optional<QString> wj_jsonString(const QJsonObject &object)
{
    return jsonText(object, JsonStyle::Compact);
}

std::optional<QString> wj_jsonPrettyString(const QVariantMap &map)
{
    return jsonText(map, JsonStyle::Pretty);
}

std::optional<QString> wj_jsonPrettyString(const OrderedMap &map)
{
    return jsonText(QVariant::fromValue(map), JsonStyle::Pretty);
}

QStringList wj_allKeysSorted(const QVariantMap &map)
{
    QStringList keys = map.keys();
    // Keys that differ only in case compare equal, and the stable sort keeps them in the map's
    // order: "A", "B", "a" becomes "A", "a", "B".
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return keys;
}

QVariantList wj_allValuesSortedByKeys(const QVariantMap &map)
{
    QVariantList values;
    for (const QString &key : wj_allKeysSorted(map))
        values.append(map.value(key));
    return values;
}

bool wj_containsObjectForKey(const QVariantMap &map, const QString &key)
{
    // QString compares null and empty as equal, so without the null test a null key would find an
    // entry stored under "".
    return !key.isNull() && map.contains(key);
}

QVariantMap wj_entriesForKeys(const QVariantMap &map, const QStringList &keys)
{
    QVariantMap entries;
    for (const QString &key : keys) {
        // Skipping absent keys keeps invalid variants out of the result.
        if (wj_containsObjectForKey(map, key))
            entries.insert(key, map.value(key));
    }
    return entries;
}

QVariant wj_popObjectForKey(QVariantMap &map, const QString &key)
{
    return key.isNull() ? QVariant() : map.take(key);
}

QVariantMap wj_popEntriesForKeys(QVariantMap &map, const QStringList &keys)
{
    QVariantMap entries;
    for (const QString &key : keys) {
        // A key listed twice is gone from the map at its second turn. Without this test, take
        // would then return an invalid variant and overwrite the value already moved.
        if (wj_containsObjectForKey(map, key))
            entries.insert(key, map.take(key));
    }
    return entries;
}

} // namespace WJ
