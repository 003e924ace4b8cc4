// Message digests, HMAC and CRC-32 of byte data. Hexadecimal results are lower case, two digits a
// byte. Inputs of any size are digested whole.
#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace WJ {

/// HMAC algorithms, numbered as the platform's cryptography library numbers them.
enum class HmacAlgorithm : unsigned {
    SHA1 = 0,
    MD5 = 1,
    SHA256 = 2,
    SHA384 = 3,
    SHA512 = 4,
    SHA224 = 5,
};

// Any thread.

QString wj_MD2String(const QByteArray &data);
QByteArray wj_MD2Data(const QByteArray &data);
QString wj_MD4String(const QByteArray &data);
QByteArray wj_MD4Data(const QByteArray &data);
QString wj_MD5String(const QByteArray &data);
QByteArray wj_MD5Data(const QByteArray &data);
QString wj_SHA1String(const QByteArray &data);
QByteArray wj_SHA1Data(const QByteArray &data);
QString wj_SHA224String(const QByteArray &data);
QByteArray wj_SHA224Data(const QByteArray &data);
QString wj_SHA256String(const QByteArray &data);
QByteArray wj_SHA256Data(const QByteArray &data);
QString wj_SHA384String(const QByteArray &data);
QByteArray wj_SHA384Data(const QByteArray &data);
QString wj_SHA512String(const QByteArray &data);
QByteArray wj_SHA512Data(const QByteArray &data);

/// HMAC (RFC 2104) as hexadecimal text. The key is the key text's UTF-8 bytes up to its first NUL
/// (a text that is not valid UTF-16 counts as the empty key). nullopt for an algorithm above SHA224.
std::optional<QString> wj_hmacStringUsingAlg(const QByteArray &data, HmacAlgorithm alg, const QString &key);
/// HMAC with key bytes as given. nullopt for an algorithm above SHA224.
std::optional<QByteArray> wj_hmacDataUsingAlg(const QByteArray &data, HmacAlgorithm alg,
                                              const QByteArray &key);

QString wj_hmacSHA1StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacSHA1DataWithKey(const QByteArray &data, const QByteArray &key);
QString wj_hmacMD5StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacMD5DataWithKey(const QByteArray &data, const QByteArray &key);
QString wj_hmacSHA224StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacSHA224DataWithKey(const QByteArray &data, const QByteArray &key);
QString wj_hmacSHA256StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacSHA256DataWithKey(const QByteArray &data, const QByteArray &key);
QString wj_hmacSHA384StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacSHA384DataWithKey(const QByteArray &data, const QByteArray &key);
QString wj_hmacSHA512StringWithKey(const QByteArray &data, const QString &key);
QByteArray wj_hmacSHA512DataWithKey(const QByteArray &data, const QByteArray &key);

/// CRC-32 of ISO 3309 / IEEE 802.3, as zlib's crc32 from a start value of 0.
quint32 wj_crc32(const QByteArray &data);
/// The CRC-32 as exactly 8 lower-case hexadecimal digits.
QString wj_crc32String(const QByteArray &data);

} // namespace WJ
