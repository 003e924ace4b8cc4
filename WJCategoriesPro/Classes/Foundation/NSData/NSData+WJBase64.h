// Base64 (RFC 4648 alphabet, "=" padding) for byte data.
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace WJ {

// Any thread.

/// Decodes Base64 text. Every character outside the alphabet and "=" is skipped wherever it stands
/// (line breaks, blanks). Missing or surplus "=" at the end are tolerated; nullopt for an empty text,
/// an alphabet character after "=", a dangling single character, or a result without bytes.
std::optional<QByteArray> wj_dataWithBase64EncodedString(QStringView text);

/// Base64 of the bytes cut into lines of `wrapWidth` rounded down to a multiple of 4, joined by
/// "\r\n" with none after the last line. Widths 0 to 3, or not below the encoded length, give one
/// line. nullopt for empty data.
std::optional<QString> wj_base64EncodedStringWithWrapWidth(const QByteArray &data, unsigned wrapWidth);

/// One unbroken Base64 line; nullopt for empty data.
std::optional<QString> wj_base64EncodedString(const QByteArray &data);

} // namespace WJ
