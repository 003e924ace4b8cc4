/*
 * Encrypts and decrypts byte data with OpenSSL ciphers picked from the algorithm, the key's length
 * and whether an IV is given. The byte-key form of wj_CCCryptData() does the work: it sizes key
 * and IV, sets the context up in two steps and runs the data through it. The text-key form
 * converts the key and calls it, the named functions fix algorithm and direction, and the last one
 * takes its key as Base64. A failure on the way comes back as nullopt, with no partial output.
 */
#include "Foundation/NSData/NSData+WJEncrypt.h"

#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/WJOpenSSL.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include <memory>

namespace WJ {
namespace {

struct CipherChoice
{
    const char *name = nullptr;
    qsizetype keyLength = 0;
    // Set where the cipher's name does not fix the key length, so that OpenSSL must be told it
    // before it gets the key.
    bool variableKeyLength = false;
};

// Picks the cipher name and the size the key is brought to. AES takes the smallest size that holds
// the key: 20 bytes select AES-192 and get 4 zero bytes added, while 40 bytes select AES-256 and
// lose the last 8. An empty result, with a null name, makes the caller give up.
CipherChoice chooseCipher(CCAlgorithm algorithm, qsizetype keyLength, bool cbc)
{
    switch (algorithm) {
    case CCAlgorithm::AES:
        if (keyLength <= 16)
            return {cbc ? "AES-128-CBC" : "AES-128-ECB", 16};
        if (keyLength <= 24)
            return {cbc ? "AES-192-CBC" : "AES-192-ECB", 24};
        return {cbc ? "AES-256-CBC" : "AES-256-ECB", 32};
    case CCAlgorithm::DES:
        return {cbc ? "DES-CBC" : "DES-ECB", 8};
    case CCAlgorithm::TripleDES:
        return {cbc ? "DES-EDE3-CBC" : "DES-EDE3-ECB", 24};
    case CCAlgorithm::CAST:
        // Keys of up to 4 bytes are stretched to 5 and long ones cut to 16; RC2 and Blowfish below
        // refuse a length outside their range instead.
        return {cbc ? "CAST5-CBC" : "CAST5-ECB", keyLength <= 4 ? 5 : qMin<qsizetype>(keyLength, 16), true};
    case CCAlgorithm::RC4:
        return {"RC4", qMin<qsizetype>(keyLength, 512), true};
    case CCAlgorithm::RC2:
        if (keyLength < 1 || keyLength > 128)
            return {};
        return {cbc ? "RC2-CBC" : "RC2-ECB", keyLength, true};
    case CCAlgorithm::Blowfish:
        if (keyLength < 8 || keyLength > 56)
            return {};
        return {cbc ? "BF-CBC" : "BF-ECB", keyLength, true};
    }
    return {};
}

QByteArray fitted(QByteArray bytes, qsizetype length)
{
    if (bytes.size() > length)
        bytes.truncate(length);
    else
        bytes.append(length - bytes.size(), '\0');
    return bytes;
}

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

std::optional<QByteArray> wj_CCCryptData(const QByteArray &data, CCAlgorithm algorithm, CCOperation operation,
                                         const QByteArray &keyData, const std::optional<QByteArray> &iv)
{
    // An empty key would silently mean an all-zero key: callers treat it as a configuration error.
    if (keyData.isEmpty())
        return std::nullopt;
    const bool encrypt = operation == CCOperation::Encrypt;
    if (!encrypt && operation != CCOperation::Decrypt)
        return std::nullopt;
    // The presence of an IV selects CBC and its absence ECB; an IV that is present but empty still
    // means CBC.
    const CipherChoice choice = chooseCipher(algorithm, keyData.size(), iv.has_value());
    const EVP_CIPHER *cipher = choice.name ? Internal::fetchedCipher(choice.name) : nullptr;
    if (!cipher)
        return std::nullopt;

    const QByteArray key = fitted(keyData, choice.keyLength);
    QByteArray vector;
    if (iv) {
        // The IV is first sized like the key, so with AES-256 it becomes 32 bytes, of which the
        // cipher reads 16.
        vector = fitted(*iv, choice.keyLength);
        // The cipher reads a whole block even when the sized key is shorter (CAST).
        if (vector.size() < EVP_CIPHER_get_iv_length(cipher))
            vector = fitted(vector, EVP_CIPHER_get_iv_length(cipher));
    }

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    const int enc = encrypt ? 1 : 0;
    // This first call sets only the cipher and the direction. The key length and the RC2 bits have
    // to be in place before the key is loaded, so the key follows in a second call.
    if (!ctx || !EVP_CipherInit_ex2(ctx.get(), cipher, nullptr, nullptr, enc, nullptr))
        return std::nullopt;
    if (choice.variableKeyLength && !EVP_CIPHER_CTX_set_key_length(ctx.get(), int(key.size())))
        return std::nullopt;
    if (algorithm == CCAlgorithm::RC2) {
        // The effective key length is the key's own, not OpenSSL's default of 128 bits.
        size_t bits = size_t(key.size()) * 8;
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &bits),
                                     OSSL_PARAM_construct_end()};
        if (!EVP_CIPHER_CTX_set_params(ctx.get(), params))
            return std::nullopt;
    }
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = iv ? reinterpret_cast<const unsigned char *>(vector.constData()) : nullptr;
    // The null cipher keeps the one already set, along with the lengths given above.
    if (!EVP_CipherInit_ex2(ctx.get(), nullptr, keyBytes, ivBytes, enc, nullptr))
        return std::nullopt;

    const int block = EVP_CIPHER_CTX_get_block_size(ctx.get());
    // Padding adds at most one block: encrypting 20 bytes with AES reserves 36, gets 16 from the
    // update and 16 from the final call, and is cut to 32.
    QByteArray out(data.size() + block, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    const auto *inBytes = reinterpret_cast<const unsigned char *>(data.constData());
    qsizetype produced = 0;
    // EVP counts in int: feed larger inputs in pieces.
    constexpr qsizetype piece = qsizetype(1) << 30;
    for (qsizetype at = 0; at < data.size(); at += piece) {
        int written = 0;
        const int length = int(qMin(piece, data.size() - at));
        if (!EVP_CipherUpdate(ctx.get(), outBytes + produced, &written, inBytes + at, length))
            return std::nullopt;
        produced += written;
    }
    int written = 0;
    // With a block cipher, decrypting fails here when the input is not whole blocks or the padding
    // does not check out, as a wrong key usually causes; the bytes already produced are then
    // dropped. Encrypting empty data yields one block of padding.
    if (!EVP_CipherFinal_ex(ctx.get(), outBytes + produced, &written))
        return std::nullopt;
    out.truncate(produced + written);
    return out;
}

std::optional<QByteArray> wj_CCCryptData(const QByteArray &data, CCAlgorithm algorithm, CCOperation operation,
                                         const QString &key, const std::optional<QByteArray> &iv)
{
    const auto keyData = wj_dataValue(key);
    if (!keyData)
        return std::nullopt;
    return wj_CCCryptData(data, algorithm, operation, *keyData, iv);
}

std::optional<QByteArray> wj_encryptedWithAESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::AES, CCOperation::Encrypt, key, iv);
}

std::optional<QByteArray> wj_decryptedWithAESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::AES, CCOperation::Decrypt, key, iv);
}

std::optional<QByteArray> wj_encryptedWithDESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::DES, CCOperation::Encrypt, key, iv);
}

std::optional<QByteArray> wj_decryptedWithDESUsingKey(const QByteArray &data, const QString &key,
                                                      const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::DES, CCOperation::Decrypt, key, iv);
}

std::optional<QByteArray> wj_encryptedWith3DESUsingKey(const QByteArray &data, const QString &key,
                                                       const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::TripleDES, CCOperation::Encrypt, key, iv);
}

std::optional<QByteArray> wj_decryptedWith3DESUsingKey(const QByteArray &data, const QString &key,
                                                       const std::optional<QByteArray> &iv)
{
    return wj_CCCryptData(data, CCAlgorithm::TripleDES, CCOperation::Decrypt, key, iv);
}

std::optional<QByteArray> qv_decryptedWithAESUsingKey(const QByteArray &data, const QString &base64Key,
                                                      const std::optional<QByteArray> &iv)
{
    // One to eight "=" are added, which works because the decoder ignores surplus ones: 22
    // characters get 2 and decode to 16 bytes, hence AES-128; 24 characters get 8 and decode as
    // they would without them.
    const QString padded = base64Key + QString(8 - base64Key.size() % 8, u'=');
    const auto keyData = wj_dataWithBase64EncodedString(padded);
    if (!keyData)
        return std::nullopt;
    return wj_CCCryptData(data, CCAlgorithm::AES, CCOperation::Decrypt, *keyData, iv);
}

} // namespace WJ
