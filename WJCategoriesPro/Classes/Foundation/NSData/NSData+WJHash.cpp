/*
 * Computes digests, HMACs and a CRC-32 over whole byte arrays held in memory. Digest calls fetch
 * their algorithm from the shared OpenSSL context, except MD2, which has its own implementation;
 * HMAC calls use the same context through OpenSSL's one-shot MAC function, and the checksum comes
 * from zlib. The text-returning functions run the byte path and then convert to hexadecimal, and
 * those that take a key text first reduce it to bytes. Nothing is kept here between calls, and an
 * OpenSSL failure shows up as an empty result.
 */
#include "Foundation/NSData/NSData+WJHash.h"

#include "Foundation/NSData/WJMD2.h"
#include "Foundation/NSData/WJOpenSSL.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <zlib.h>

namespace WJ {
namespace {

// Looks the algorithm up by its OpenSSL name and digests in one call. An empty array means
// failure, since even empty input has a full-length digest.
QByteArray evpDigest(const char *name, const QByteArray &data)
{
    // The digest belongs to the process-wide cache, so it must not be freed here. A failed lookup
    // is cached too and stays failed for later calls.
    const EVP_MD *md = Internal::fetchedDigest(name);
    if (!md)
        return {};
    // Sized for the largest digest, 64 bytes, then cut to the length OpenSSL reports: SHA256
    // leaves 32 bytes, MD5 16.
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (!EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()),
                    &size, md, nullptr))
        return {};
    out.truncate(size);
    return out;
}

// An empty array, the sign of a failed digest, becomes an empty string.
QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Maps the enum to the name OpenSSL knows the digest by.
const char *hmacDigestName(HmacAlgorithm alg)
{
    switch (alg) {
    case HmacAlgorithm::SHA1:
        return "SHA1";
    case HmacAlgorithm::MD5:
        return "MD5";
    case HmacAlgorithm::SHA256:
        return "SHA256";
    case HmacAlgorithm::SHA384:
        return "SHA384";
    case HmacAlgorithm::SHA512:
        return "SHA512";
    case HmacAlgorithm::SHA224:
        return "SHA224";
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 6.
    return nullptr;
}

// Takes the key by pointer and length, so zero bytes inside it count. Returns an empty array when
// OpenSSL reports an error.
QByteArray hmac(const char *digestName, const QByteArray &data, const QByteArray &key)
{
    // A zero-length key still needs a valid pointer.
    static const unsigned char emptyKey = 0;
    const auto *keyBytes =
        key.isEmpty() ? &emptyKey : reinterpret_cast<const unsigned char *>(key.constData());
    QByteArray out(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    size_t size = 0;
    // OpenSSL finds the digest by name in the shared context here, without going through the
    // fetchedDigest() cache.
    if (!EVP_Q_mac(Internal::opensslContext(), "HMAC", nullptr, digestName, nullptr, keyBytes,
                   size_t(key.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                   size_t(data.size()), reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                   &size))
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// Turns a key text into HMAC key bytes; a text that cannot be converted gives the empty key
// instead of an error.
QByteArray textKeyBytes(const QString &key)
{
    QByteArray bytes = wj_dataValue(key).value_or(QByteArray());
    // Cuts at the first zero byte: "ab", NUL, "cd" leaves the two bytes "ab". The overloads taking
    // key bytes do not cut, so the same five bytes give a different HMAC there.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

} // namespace

QString wj_MD2String(const QByteArray &data)
{
    return hex(wj_MD2Data(data));
}
QByteArray wj_MD2Data(const QByteArray &data)
{
    return Internal::md2Digest(data);
}
QString wj_MD4String(const QByteArray &data)
{
    return hex(wj_MD4Data(data));
}
// MD4 comes from OpenSSL's legacy provider, which the lookup loads on demand. If that provider
// cannot be loaded, the result is empty.
QByteArray wj_MD4Data(const QByteArray &data)
{
    return evpDigest("MD4", data);
}
QString wj_MD5String(const QByteArray &data)
{
    return hex(wj_MD5Data(data));
}
QByteArray wj_MD5Data(const QByteArray &data)
{
    return evpDigest("MD5", data);
}
QString wj_SHA1String(const QByteArray &data)
{
    return hex(wj_SHA1Data(data));
}
QByteArray wj_SHA1Data(const QByteArray &data)
{
    return evpDigest("SHA1", data);
}
QString wj_SHA224String(const QByteArray &data)
{
    return hex(wj_SHA224Data(data));
}
QByteArray wj_SHA224Data(const QByteArray &data)
{
    return evpDigest("SHA224", data);
}
QString wj_SHA256String(const QByteArray &data)
{
    return hex(wj_SHA256Data(data));
}
QByteArray wj_SHA256Data(const QByteArray &data)
{
    return evpDigest("SHA256", data);
}
QString wj_SHA384String(const QByteArray &data)
{
    return hex(wj_SHA384Data(data));
}
QByteArray wj_SHA384Data(const QByteArray &data)
{
    return evpDigest("SHA384", data);
}
QString wj_SHA512String(const QByteArray &data)
{
    return hex(wj_SHA512Data(data));
}
QByteArray wj_SHA512Data(const QByteArray &data)
{
    return evpDigest("SHA512", data);
}

// Reduces the key text to bytes and hands over to the byte version, whose nullopt is passed on.
std::optional<QString> wj_hmacStringUsingAlg(const QByteArray &data, HmacAlgorithm alg, const QString &key)
{
    const auto bytes = wj_hmacDataUsingAlg(data, alg, textKeyBytes(key));
    if (!bytes)
        return std::nullopt;
    return hex(*bytes);
}

// Only an unknown algorithm gives nullopt. An OpenSSL failure comes back as an empty array inside
// the optional, so check for both.
std::optional<QByteArray> wj_hmacDataUsingAlg(const QByteArray &data, HmacAlgorithm alg,
                                              const QByteArray &key)
{
    const char *name = hmacDigestName(alg);
    if (!name)
        return std::nullopt;
    return hmac(name, data, key);
}

// The functions with a fixed algorithm need no enum lookup, hence the plain return type; a failure
// gives an empty string.
QString wj_hmacSHA1StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("SHA1", data, textKeyBytes(key)));
}
QByteArray wj_hmacSHA1DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("SHA1", data, key);
}
QString wj_hmacMD5StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("MD5", data, textKeyBytes(key)));
}
QByteArray wj_hmacMD5DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("MD5", data, key);
}
QString wj_hmacSHA224StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("SHA224", data, textKeyBytes(key)));
}
QByteArray wj_hmacSHA224DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("SHA224", data, key);
}
QString wj_hmacSHA256StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("SHA256", data, textKeyBytes(key)));
}
QByteArray wj_hmacSHA256DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("SHA256", data, key);
}
QString wj_hmacSHA384StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("SHA384", data, textKeyBytes(key)));
}
QByteArray wj_hmacSHA384DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("SHA384", data, key);
}
QString wj_hmacSHA512StringWithKey(const QByteArray &data, const QString &key)
{
    return hex(hmac("SHA512", data, textKeyBytes(key)));
}
QByteArray wj_hmacSHA512DataWithKey(const QByteArray &data, const QByteArray &key)
{
    return hmac("SHA512", data, key);
}

quint32 wj_crc32(const QByteArray &data)
{
    // crc32_z takes a size_t length, where crc32 takes an unsigned int, so arrays beyond 4 GiB are
    // not cut short.
    return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), z_size_t(data.size())));
}

// Pads with leading zeros to keep the width fixed: 0x1a2b becomes "00001a2b", and empty input,
// whose checksum is 0, "00000000".
QString wj_crc32String(const QByteArray &data)
{
    return QStringLiteral("%1").arg(wj_crc32(data), 8, 16, QLatin1Char('0'));
}

} // namespace WJ
