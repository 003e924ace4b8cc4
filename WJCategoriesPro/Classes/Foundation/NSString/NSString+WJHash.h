// Message digests, HMAC and CRC-32 of a text's UTF-8 bytes. A text holding an unpaired surrogate
// has no UTF-8 form and gives nullopt (0 for wj_crc32).
#pragma once

#include "Foundation/NSData/NSData+WJHash.h"

#include <optional>
#include <QString>

namespace WJ {

// Any thread.

std::optional<QString> wj_MD2String(const QString &text);
std::optional<QByteArray> wj_MD2Data(const QString &text);
std::optional<QString> wj_MD4String(const QString &text);
std::optional<QByteArray> wj_MD4Data(const QString &text);
std::optional<QString> wj_MD5String(const QString &text);
std::optional<QByteArray> wj_MD5Data(const QString &text);
std::optional<QString> wj_SHA1String(const QString &text);
std::optional<QByteArray> wj_SHA1Data(const QString &text);
std::optional<QString> wj_SHA224String(const QString &text);
std::optional<QByteArray> wj_SHA224Data(const QString &text);
std::optional<QString> wj_SHA256String(const QString &text);
std::optional<QByteArray> wj_SHA256Data(const QString &text);
std::optional<QString> wj_SHA384String(const QString &text);
std::optional<QByteArray> wj_SHA384Data(const QString &text);
std::optional<QString> wj_SHA512String(const QString &text);
std::optional<QByteArray> wj_SHA512Data(const QString &text);

/// The text operations take a key text (cut at its first NUL), the data operations key bytes.
std::optional<QString> wj_hmacSHA1StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacSHA1DataWithKey(const QString &text, const QByteArray &key);
std::optional<QString> wj_hmacMD5StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacMD5DataWithKey(const QString &text, const QByteArray &key);
std::optional<QString> wj_hmacSHA224StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacSHA224DataWithKey(const QString &text, const QByteArray &key);
std::optional<QString> wj_hmacSHA256StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacSHA256DataWithKey(const QString &text, const QByteArray &key);
std::optional<QString> wj_hmacSHA384StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacSHA384DataWithKey(const QString &text, const QByteArray &key);
std::optional<QString> wj_hmacSHA512StringWithKey(const QString &text, const QString &key);
std::optional<QByteArray> wj_hmacSHA512DataWithKey(const QString &text, const QByteArray &key);

quint32 wj_crc32(const QString &text);
std::optional<QString> wj_crc32String(const QString &text);

} // namespace WJ
