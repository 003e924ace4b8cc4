// Internal: percent-escaping with the library's three character sets, and percent-decoding.
#pragma once

#include <optional>
#include <QString>
#include <QStringView>

namespace WJ::Internal {

enum class EscapeSet {
    Strict,         // ASCII letters and digits, "-", ".", "_", "~"
    QueryComponent, // Strict and "/", "?"
    QueryAllowed,   // Strict and "!$&'()*+,;=:@/?"
};

// Any thread.

/// Every character outside the set as "%XX" per UTF-8 byte; nullopt for an unpaired surrogate.
std::optional<QString> percentEscaped(QStringView text, EscapeSet set);

/// Every "%XX" replaced by its byte, the bytes read as UTF-8; nullopt for a malformed escape or
/// bytes that are not UTF-8.
std::optional<QString> percentDecoded(QStringView text);

/// A URL or path text escaped for loading: when its last path component has an extension, the part
/// before it with QueryAllowed and the component with Strict; else the whole text with QueryAllowed.
std::optional<QString> escapedPathText(QStringView text);

} // namespace WJ::Internal
