// Typed reads, JSON text and small helpers on dictionaries (QVariantMap, WJ::OrderedMap, QJsonObject).
#pragma once

#include "Foundation/NSDictionary/WJOrderedMap.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace WJ {

// Any thread: every function here works on plain values.

namespace detail {

/// A text read as a number: "true"/"yes" and "false"/"no" (any case) give booleans, "nil" and
/// "null" nothing; a text containing "." its double value, any other its 64-bit integer value,
/// both read in the C locale from the first non-blank, as far as they fit (0 when nothing fits;
/// beyond the range the value saturates). A number comes back unchanged; anything else gives nothing.
std::optional<QVariant> NSNumberFromID(const QVariant &value);

bool isNumber(const QVariant &value);

/// The number itself, a text's number (invalid when it spells none), else the default.
QVariant numberValueForValue(const QVariant &value, const QVariant &defaultValue);
/// A text itself, a number's decimal text ("1" for true), else the default.
QString stringValueForValue(const QVariant &value, const QString &defaultValue);

/// The key's value with QJsonValues unwrapped: invalid when missing, the null marker for null.
QVariant normalized(const QVariant &value);

inline QVariant lookup(const QVariantMap &map, const QString &key)
{
    return normalized(map.value(key));
}
inline QVariant lookup(const OrderedMap &map, const QString &key)
{
    return normalized(map.value(key));
}
inline QVariant lookup(const QJsonObject &object, const QString &key)
{
    return normalized(QVariant::fromValue(object.value(key)));
}

template<class Map>
concept Dictionary =
    std::same_as<Map, QVariantMap> || std::same_as<Map, OrderedMap> || std::same_as<Map, QJsonObject>;

/// A number converted as a C cast from its stored value would, except that doubles beyond the
/// target's range saturate (and NaN gives 0) instead of being undefined.
template<class T> T numberCast(const QVariant &number)
{
    if constexpr (std::is_same_v<T, bool>) {
        return number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float
                   ? number.toDouble() != 0.0
                   : number.toULongLong() != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (number.typeId() == QMetaType::ULongLong || number.typeId() == QMetaType::ULong ||
            number.typeId() == QMetaType::UInt)
            return static_cast<T>(number.toULongLong());
        if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float)
            return static_cast<T>(number.toDouble());
        return static_cast<T>(number.toLongLong());
    } else {
        switch (number.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = number.toDouble();
            if (std::isnan(d))
                return T(0);
            if (d <= double(std::numeric_limits<T>::lowest()))
                return std::numeric_limits<T>::lowest();
            if (d >= double(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            return static_cast<T>(d);
        }
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return static_cast<T>(number.toULongLong());
        default:
            return static_cast<T>(number.toLongLong());
        }
    }
}

template<class T> T typedValue(const QVariant &value, T defaultValue)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return defaultValue;
    if (isNumber(value))
        return numberCast<T>(value);
    if (value.typeId() == QMetaType::QString) {
        const auto number = NSNumberFromID(value);
        return number ? numberCast<T>(*number) : T(0);
    }
    return defaultValue;
}

} // namespace detail

/// True when the dictionary has at least one entry.
bool wj_isSafe(const QVariantMap &map);
bool wj_isSafe(const OrderedMap &map);

/// A dictionary read from an XML or binary property list; nullopt when unreadable or not a dictionary.
std::optional<QVariantMap> wj_dictionaryWithPlistData(const QByteArray &data);
std::optional<QVariantMap> wj_dictionaryWithPlistString(const QString &text);
/// The dictionary as a binary property list; nullopt when a value has no property-list form.
std::optional<QByteArray> wj_plistData(const QVariantMap &map);
/// The dictionary as an XML property list text.
std::optional<QString> wj_plistString(const QVariantMap &map);

/// Compact JSON text, keys in the dictionary's own order (sorted for QVariantMap and
/// QJsonObject, insertion order for WJ::OrderedMap), "/" written as "\/"; nullopt when a value
/// is no JSON value.
std::optional<QString> wj_jsonString(const QVariantMap &map);
std::optional<QString> wj_jsonString(const OrderedMap &map);
std::optional<QString> wj_jsonString(const QJsonObject &object);
/// Indented JSON text with sorted keys; "/" not escaped.
std::optional<QString> wj_jsonPrettyString(const QVariantMap &map);
std::optional<QString> wj_jsonPrettyString(const OrderedMap &map);

/// All keys sorted by case-insensitive comparison, and the values in that order.
QStringList wj_allKeysSorted(const QVariantMap &map);
QVariantList wj_allValuesSortedByKeys(const QVariantMap &map);
/// False for a null key; else whether the key has a value.
bool wj_containsObjectForKey(const QVariantMap &map, const QString &key);
/// The entries of those keys that have a value.
QVariantMap wj_entriesForKeys(const QVariantMap &map, const QStringList &keys);
/// Removes the key and gives its value; invalid for a null key or a missing value.
QVariant wj_popObjectForKey(QVariantMap &map, const QString &key);
/// Moves the entries of those keys that have a value into a new dictionary.
QVariantMap wj_popEntriesForKeys(QVariantMap &map, const QStringList &keys);

/// Typed reads with a default: a null key, a missing value, the null marker and values that are
/// neither number nor text give the default; a number is converted; a text goes through
/// detail::NSNumberFromID and gives 0 when it spells no number.
template<detail::Dictionary Map>
bool wj_boolValueForKey(const Map &map, const QString &key, bool defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue<bool>(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int8_t wj_charValueForKey(const Map &map, const QString &key, std::int8_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint8_t wj_unsignedCharValueForKey(const Map &map, const QString &key, std::uint8_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int16_t wj_shortValueForKey(const Map &map, const QString &key, std::int16_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint16_t wj_unsignedShortValueForKey(const Map &map, const QString &key, std::uint16_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int32_t wj_intValueForKey(const Map &map, const QString &key, std::int32_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint32_t wj_unsignedIntValueForKey(const Map &map, const QString &key, std::uint32_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int64_t wj_longValueForKey(const Map &map, const QString &key, std::int64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint64_t wj_unsignedLongValueForKey(const Map &map, const QString &key, std::uint64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int64_t wj_longLongValueForKey(const Map &map, const QString &key, std::int64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint64_t wj_unsignedLongLongValueForKey(const Map &map, const QString &key, std::uint64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
float wj_floatValueForKey(const Map &map, const QString &key, float defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
double wj_doubleValueForKey(const Map &map, const QString &key, double defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::int64_t wj_integerValueForKey(const Map &map, const QString &key, std::int64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
std::uint64_t wj_unsignedIntegerValueForKey(const Map &map, const QString &key, std::uint64_t defaultValue)
{
    return key.isNull() ? defaultValue : detail::typedValue(detail::lookup(map, key), defaultValue);
}

template<detail::Dictionary Map>
QVariant wj_numberValueForKey(const Map &map, const QString &key, const QVariant &defaultValue)
{
    return key.isNull() ? defaultValue : detail::numberValueForValue(detail::lookup(map, key), defaultValue);
}
template<detail::Dictionary Map>
QString wj_stringValueForKey(const Map &map, const QString &key, const QString &defaultValue)
{
    return key.isNull() ? defaultValue : detail::stringValueForValue(detail::lookup(map, key), defaultValue);
}

} // namespace WJ
