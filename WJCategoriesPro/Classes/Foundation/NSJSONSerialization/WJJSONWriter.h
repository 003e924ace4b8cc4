// JSON text from QVariant trees, written the way the school's services expect it.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace WJ {

enum class JsonStyle {
    /// No white space; keys in each dictionary's own order; "/" written as "\/".
    Compact,
    /// Two-space indentation, "key" : value, keys sorted; "/" left as it is.
    Pretty,
};

// Any thread.

/// The value as JSON text, or nullopt when it is no valid JSON object: the top level must be a
/// list (QVariantList, QStringList, QJsonArray) or a dictionary (QVariantMap, QVariantHash,
/// WJ::OrderedMap, QJsonObject); inside, only those, texts, numbers, booleans and the null marker
/// are allowed, and numbers must be finite. A QVariantMap's own order is its sorted order; a
/// WJ::OrderedMap's is the order of insertion.
std::optional<QString> jsonText(const QVariant &topLevel, JsonStyle style);

} // namespace WJ
