// Text views of byte data: UTF-8, hexadecimal and JSON.
#pragma once

#include <optional>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QStringView>

namespace WJ {

// Any thread.

/// The bytes read as UTF-8; nullopt when they are not valid UTF-8.
std::optional<QString> wj_UTF8String(const QByteArray &data);

/// Upper-case hexadecimal, two digits a byte, no separators; empty for empty data.
QString wj_hexString(const QByteArray &data);

/// Bytes from hexadecimal text: blanks (" ") are removed, then each pair of characters is read as a
/// hexadecimal number as far as it reads (leading white space and a sign accepted, "3g" gives 3,
/// "g3" gives 0) and its low 8 bits become one byte; an odd last character is ignored.
/// nullopt when nothing is left after removing the blanks.
std::optional<QByteArray> wj_dataWithHexString(QStringView text);

/// The JSON object or array in the bytes (RFC 8259, UTF-8). On a parse error writes
/// "jsonValueDecoded error:<description>" to the console and gives nullopt; a bare scalar at the top
/// level is an error too.
std::optional<QJsonValue> wj_jsonValueDecoded(const QByteArray &data);
/// The same parse as a document, read in place: a null document where wj_jsonValueDecoded() gives
/// nullopt, after the same console message.
QJsonDocument wj_jsonDocumentDecoded(const QByteArray &data);

} // namespace WJ
