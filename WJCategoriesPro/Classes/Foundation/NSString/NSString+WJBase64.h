// Base64 for text: the text's UTF-8 bytes are what is encoded.
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace WJ {

// Any thread.

/// The decoded bytes (as wj_dataWithBase64EncodedString) read as UTF-8; nullopt when decoding fails
/// or the bytes are not valid UTF-8.
std::optional<QString> wj_stringWithBase64EncodedString(QStringView base64);

/// Base64 of the text's UTF-8 bytes (an unpaired surrogate is converted lossily), wrapped as for
/// data; nullopt for the empty text.
std::optional<QString> wj_base64EncodedStringWithWrapWidth(const QString &text, unsigned wrapWidth);
std::optional<QString> wj_base64EncodedString(const QString &text);

/// wj_stringWithBase64EncodedString of the text.
std::optional<QString> wj_base64DecodedString(const QString &base64);
/// wj_dataWithBase64EncodedString of the text.
std::optional<QByteArray> wj_base64DecodedData(const QString &base64);

} // namespace WJ
