// Internal: the OpenStep text form of property lists ("{ key = value; }", "( a, b )", "<0fbd>"),
// also as a strings file ("key" = "value"; pairs without braces).
#pragma once

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace WJ::Internal {

// Any thread. Dictionaries become QVariantMap, arrays QVariantList, strings QString, data
// QByteArray. nullopt for anything malformed: unterminated strings, comments or containers, odd
// hexadecimal digits, text after the value, nesting deeper than 512.
std::optional<QVariant> openStepPropertyList(const QByteArray &data);

} // namespace WJ::Internal
