// Property lists in Apple's XML and binary ("bplist00") formats, as QVariant trees; the OpenStep
// text format is read too.
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace WJ {

enum class PropertyListFormat {
    Xml,
    Binary,
};

// Any thread.

/// Reads a binary, XML or OpenStep property list: dictionaries become QVariantMap, arrays
/// QVariantList, strings QString, integers qint64 (quint64 beyond its range), reals double,
/// booleans bool, dates QDateTime in UTC, data QByteArray; a binary null becomes the null marker
/// and a binary UID the dictionary {"CF$UID": n}. OpenStep text holds only dictionaries, arrays,
/// strings and data. nullopt for anything malformed: truncated input, offsets or counts beyond the
/// data or past 64 bits, references that loop back, shared references that would make more objects
/// than the file has reference slots, nesting deeper than 512.
std::optional<QVariant> propertyListFromData(const QByteArray &data);

/// Writes a property list; nullopt when a value has no property-list form (the null marker,
/// an invalid value, a type other than those above, non-string dictionary keys).
std::optional<QByteArray> propertyListData(const QVariant &value, PropertyListFormat format);

} // namespace WJ
