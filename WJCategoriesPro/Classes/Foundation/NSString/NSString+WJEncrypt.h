// Symmetric ciphers for text: encryption takes the text's UTF-8 bytes and gives Base64 text without
// line breaks; decryption takes Base64 text (characters outside the alphabet skipped) and gives the
// decrypted bytes as UTF-8 text. Every failing step gives nullopt. Keys are never logged.
#pragma once

#include "Foundation/NSData/NSData+WJEncrypt.h"

#include <optional>
#include <QString>

namespace WJ {

// Any thread.

std::optional<QString> wj_encryptedWithAESUsingKey(const QString &text, const QString &key,
                                                   const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QString> wj_decryptedWithAESUsingKey(const QString &base64, const QString &key,
                                                   const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QString> wj_encryptedWithDESUsingKey(const QString &text, const QString &key,
                                                   const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QString> wj_decryptedWithDESUsingKey(const QString &base64, const QString &key,
                                                   const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QString> wj_encryptedWith3DESUsingKey(const QString &text, const QString &key,
                                                    const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QString> wj_decryptedWith3DESUsingKey(const QString &base64, const QString &key,
                                                    const std::optional<QByteArray> &iv = std::nullopt);

/// AES decryption of Base64 text whose key text is itself Base64 (see the data operation).
std::optional<QString> qv_decryptedWithAESUsingKey(const QString &base64, const QString &base64Key,
                                                   const std::optional<QByteArray> &iv = std::nullopt);

} // namespace WJ
