// Symmetric ciphers for byte data: AES, DES, 3DES, CAST, RC4, RC2 and Blowfish with PKCS7 padding, in CBC
// mode when an initialisation vector is given and in ECB mode when none is. Key texts and IVs are fitted to
// the algorithm by zero-filling or cutting. Keys are never logged.
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace WJ {

/// Algorithms, numbered as the platform's cryptography library numbers them. The key is sized to:
/// AES 16, 24 or 32 bytes (by the key's length, cut at 32); DES 8; 3DES 24; CAST 5 to 16; RC4 up to 512.
/// RC2 (1 to 128 bytes, an effective key length of 8 bits a byte) and Blowfish (8 to 56 bytes) take
/// the key as it is; a key outside those lengths gives nullopt.
enum class CCAlgorithm : unsigned {
    AES = 0,
    DES = 1,
    TripleDES = 2,
    CAST = 3,
    RC4 = 4,
    RC2 = 5,
    Blowfish = 6,
};

enum class CCOperation : unsigned {
    Encrypt = 0,
    Decrypt = 1,
};

// Any thread.

/// Runs the cipher once over the whole input. The IV is fitted to the sized key's length (and
/// zero-filled to at least one block). nullopt for an empty key, an unknown algorithm, input that is
/// not a whole number of blocks when decrypting, or padding that does not check out.
std::optional<QByteArray> wj_CCCryptData(const QByteArray &data, CCAlgorithm algorithm, CCOperation operation,
                                         const QByteArray &keyData, const std::optional<QByteArray> &iv);
/// The same with the key text's UTF-8 bytes.
std::optional<QByteArray> wj_CCCryptData(const QByteArray &data, CCAlgorithm algorithm, CCOperation operation,
                                         const QString &key, const std::optional<QByteArray> &iv);

std::optional<QByteArray> wj_encryptedWithAESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QByteArray> wj_decryptedWithAESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QByteArray> wj_encryptedWithDESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QByteArray> wj_decryptedWithDESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QByteArray> wj_encryptedWith3DESUsingKey(const QByteArray &data, const QString &key,
                                                       const std::optional<QByteArray> &iv = std::nullopt);
std::optional<QByteArray> wj_decryptedWith3DESUsingKey(const QByteArray &data, const QString &key,
                                                       const std::optional<QByteArray> &iv = std::nullopt);

/// AES decryption whose key text is Base64: "=" is appended 8 - (length mod 8) times and the text
/// decoded to the raw key (22 characters give 16 bytes: AES-128).
std::optional<QByteArray> qv_decryptedWithAESUsingKey(const QByteArray &data, const QString &base64Key,
                                                      const std::optional<QByteArray> &iv = std::nullopt);

} // namespace WJ
