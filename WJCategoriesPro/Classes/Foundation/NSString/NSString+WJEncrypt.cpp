/*
 * Gives the byte-array ciphers a text interface by wrapping them in conversions. Each public
 * function names a data cipher and hands it, with the key and iv untouched, to encryptText or
 * decryptText. These two run the same three steps in mirrored order: text to bytes, cipher, bytes
 * to text. The first step that fails ends the call, and nothing is kept between calls.
 */
#include "Foundation/NSString/NSString+WJEncrypt.h"

#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncode.h"
#include "Foundation/NSString/NSString+WJCommon.h"

namespace WJ {
namespace {

using DataCipher = std::optional<QByteArray> (*)(const QByteArray &, const QString &,
                                                 const std::optional<QByteArray> &);

// The cipher result is arbitrary bytes that need not form valid UTF-8, so it leaves as Base64 and
// not as plain text. A text with an unpaired surrogate stops before the cipher runs.
std::optional<QString> encryptText(DataCipher cipher, const QString &text, const QString &key,
                                   const std::optional<QByteArray> &iv)
{
    const auto bytes = wj_dataValue(text);
    if (!bytes)
        return std::nullopt;
    const auto encrypted = cipher(*bytes, key, iv);
    if (!encrypted)
        return std::nullopt;
    return wj_base64EncodedString(*encrypted);
}

std::optional<QString> decryptText(DataCipher cipher, const QString &base64, const QString &key,
                                   const std::optional<QByteArray> &iv)
{
    const auto bytes = wj_dataWithBase64EncodedString(base64);
    if (!bytes)
        return std::nullopt;
    const auto decrypted = cipher(*bytes, key, iv);
    if (!decrypted)
        return std::nullopt;
    return wj_UTF8String(*decrypted);
}

} // namespace

std::optional<QString> wj_encryptedWithAESUsingKey(const QString &text, const QString &key,
                                                   const std::optional<QByteArray> &iv)
{
    // The function name is overloaded. The DataCipher parameter type selects the overload taking a
    // QByteArray, so this call doesn't come back to the text version. A function pointer carries
    // no default arguments, which is why iv is passed on explicitly.
    return encryptText(&wj_encryptedWithAESUsingKey, text, key, iv);
}

std::optional<QString> wj_decryptedWithAESUsingKey(const QString &base64, const QString &key,
                                                   const std::optional<QByteArray> &iv)
{
    return decryptText(&wj_decryptedWithAESUsingKey, base64, key, iv);
}

std::optional<QString> wj_encryptedWithDESUsingKey(const QString &text, const QString &key,
                                                   const std::optional<QByteArray> &iv)
{
    return encryptText(&wj_encryptedWithDESUsingKey, text, key, iv);
}

std::optional<QString> wj_decryptedWithDESUsingKey(const QString &base64, const QString &key,
                                                   const std::optional<QByteArray> &iv)
{
    return decryptText(&wj_decryptedWithDESUsingKey, base64, key, iv);
}

std::optional<QString> wj_encryptedWith3DESUsingKey(const QString &text, const QString &key,
                                                    const std::optional<QByteArray> &iv)
{
    return encryptText(&wj_encryptedWith3DESUsingKey, text, key, iv);
}

std::optional<QString> wj_decryptedWith3DESUsingKey(const QString &base64, const QString &key,
                                                    const std::optional<QByteArray> &iv)
{
    return decryptText(&wj_decryptedWith3DESUsingKey, base64, key, iv);
}

std::optional<QString> qv_decryptedWithAESUsingKey(const QString &base64, const QString &base64Key,
                                                   const std::optional<QByteArray> &iv)
{
    // The key text goes on still in Base64; nothing here decodes it.
    return decryptText(&qv_decryptedWithAESUsingKey, base64, base64Key, iv);
}

} // namespace WJ
