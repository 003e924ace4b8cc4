/*
 * Extends the byte-array digests, keyed digests and CRC-32 to text. Each public function names the
 * data operation of the same name and passes it to onUtf8, which encodes the text once and calls
 * the operation on the bytes. The result is therefore that of the UTF-8 form, not of the UTF-16
 * units in memory. Results come back as optionals because encoding can fail, except in wj_crc32,
 * which returns a plain number. No state is shared between calls.
 */
#include "Foundation/NSString/NSString+WJHash.h"

#include "Foundation/NSString/NSString+WJCommon.h"

namespace WJ {
namespace {

// Applies a data operation to the text's UTF-8 bytes.
template<typename Result, typename... Args>
std::optional<Result> onUtf8(Result (*operation)(const QByteArray &, Args...), const QString &text,
                             Args... args)
{
    // Fails for an unpaired surrogate, which has no UTF-8 form; the operation is then not called.
    // An empty text does encode and is hashed like any other.
    const auto bytes = wj_dataValue(text);
    if (!bytes)
        return std::nullopt;
    // The operation returns a bare Result, which the return type wraps, so encoding is the only
    // step here that gives nullopt.
    return operation(*bytes, args...);
}

} // namespace

std::optional<QString> wj_MD2String(const QString &text)
{
    // The operation name is overloaded for text and bytes. Since the parameter of onUtf8 asks for
    // a function taking a const QByteArray & first, the bytes overload is chosen and the call
    // doesn't recurse. The other wrappers rely on the same selection.
    return onUtf8<QString>(&wj_MD2String, text);
}
std::optional<QByteArray> wj_MD2Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_MD2Data, text);
}
std::optional<QString> wj_MD4String(const QString &text)
{
    return onUtf8<QString>(&wj_MD4String, text);
}
std::optional<QByteArray> wj_MD4Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_MD4Data, text);
}
std::optional<QString> wj_MD5String(const QString &text)
{
    return onUtf8<QString>(&wj_MD5String, text);
}
std::optional<QByteArray> wj_MD5Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_MD5Data, text);
}
std::optional<QString> wj_SHA1String(const QString &text)
{
    return onUtf8<QString>(&wj_SHA1String, text);
}
std::optional<QByteArray> wj_SHA1Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_SHA1Data, text);
}
std::optional<QString> wj_SHA224String(const QString &text)
{
    return onUtf8<QString>(&wj_SHA224String, text);
}
std::optional<QByteArray> wj_SHA224Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_SHA224Data, text);
}
std::optional<QString> wj_SHA256String(const QString &text)
{
    return onUtf8<QString>(&wj_SHA256String, text);
}
std::optional<QByteArray> wj_SHA256Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_SHA256Data, text);
}
std::optional<QString> wj_SHA384String(const QString &text)
{
    return onUtf8<QString>(&wj_SHA384String, text);
}
std::optional<QByteArray> wj_SHA384Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_SHA384Data, text);
}
std::optional<QString> wj_SHA512String(const QString &text)
{
    return onUtf8<QString>(&wj_SHA512String, text);
}
std::optional<QByteArray> wj_SHA512Data(const QString &text)
{
    return onUtf8<QByteArray>(&wj_SHA512Data, text);
}
std::optional<QString> wj_hmacSHA1StringWithKey(const QString &text, const QString &key)
{
    // Args is spelled out as a reference here. Left to deduction, the key argument would give
    // plain QString while the operation gives const QString &, and the conflict wouldn't compile.
    return onUtf8<QString, const QString &>(&wj_hmacSHA1StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacSHA1DataWithKey(const QString &text, const QByteArray &key)
{
    // This key is raw bytes and goes through unchanged; only the text is encoded.
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacSHA1DataWithKey, text, key);
}
std::optional<QString> wj_hmacMD5StringWithKey(const QString &text, const QString &key)
{
    return onUtf8<QString, const QString &>(&wj_hmacMD5StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacMD5DataWithKey(const QString &text, const QByteArray &key)
{
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacMD5DataWithKey, text, key);
}
std::optional<QString> wj_hmacSHA224StringWithKey(const QString &text, const QString &key)
{
    return onUtf8<QString, const QString &>(&wj_hmacSHA224StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacSHA224DataWithKey(const QString &text, const QByteArray &key)
{
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacSHA224DataWithKey, text, key);
}
std::optional<QString> wj_hmacSHA256StringWithKey(const QString &text, const QString &key)
{
    return onUtf8<QString, const QString &>(&wj_hmacSHA256StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacSHA256DataWithKey(const QString &text, const QByteArray &key)
{
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacSHA256DataWithKey, text, key);
}
std::optional<QString> wj_hmacSHA384StringWithKey(const QString &text, const QString &key)
{
    return onUtf8<QString, const QString &>(&wj_hmacSHA384StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacSHA384DataWithKey(const QString &text, const QByteArray &key)
{
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacSHA384DataWithKey, text, key);
}
std::optional<QString> wj_hmacSHA512StringWithKey(const QString &text, const QString &key)
{
    return onUtf8<QString, const QString &>(&wj_hmacSHA512StringWithKey, text, key);
}
std::optional<QByteArray> wj_hmacSHA512DataWithKey(const QString &text, const QByteArray &key)
{
    return onUtf8<QByteArray, const QByteArray &>(&wj_hmacSHA512DataWithKey, text, key);
}
quint32 wj_crc32(const QString &text)
{
    // An unencodable text gives 0, which is also a possible checksum. wj_crc32String keeps the two
    // cases apart by returning nullopt.
    return onUtf8<quint32>(&wj_crc32, text).value_or(0);
}

std::optional<QString> wj_crc32String(const QString &text)
{
    return onUtf8<QString>(&wj_crc32String, text);
}

} // namespace WJ
