#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray fromBase64(const char *text)
{
    return QByteArray::fromBase64(text);
}

} // namespace

TEST(Ciphers, AesMatchesFips197InEcb)
{
    // FIPS-197 appendix C; PKCS7 adds a whole padding block after the one block of input.
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    const struct
    {
        const char *key;
        const char *cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto &c : cases) {
        const auto encrypted =
            wj_CCCryptData(plain, CCAlgorithm::AES, CCOperation::Encrypt, hex(c.key), std::nullopt);
        ASSERT_TRUE(encrypted) << c.key;
        ASSERT_EQ(encrypted->size(), 32);
        EXPECT_EQ(encrypted->left(16), hex(c.cipher)) << c.key;
        EXPECT_EQ(
            wj_CCCryptData(*encrypted, CCAlgorithm::AES, CCOperation::Decrypt, hex(c.key), std::nullopt),
            plain);
    }
}

TEST(Ciphers, MatchOpensslCommandLine)
{
    // Made with `openssl enc -<cipher> -K <hex key> [-iv <hex iv>] | base64`.
    const struct
    {
        CCAlgorithm algorithm;
        QString key;
        std::optional<QByteArray> iv;
        QByteArray plain;
        QByteArray cipher;
    } cases[] = {
        // A 22-character key text is zero-filled to 24 bytes: AES-192.
        {CCAlgorithm::AES, u"MDEyMzQ1Njc4OWFiY2RlZg"_s, std::nullopt, "{\"openID\":1}",
         fromBase64("Cn8WaHpVDZHBLOWPUg+MeQ==")},
        // 25 bytes give AES-256 with 7 zero bytes added.
        {CCAlgorithm::AES, u"0123456789012345678901234"_s, std::nullopt, "abc",
         fromBase64("ShN2c8e0zkJ+iub+wyG5Ig==")},
        // An IV switches to CBC; a longer IV is cut.
        {CCAlgorithm::AES, u"0123456789abcdef"_s, QByteArray("ivivivivivivivivXX"), "abc",
         fromBase64("ySu1ADwofj63yVojQtvOwA==")},
        {CCAlgorithm::TripleDES, u"012345678901234567890123"_s, std::nullopt, "hello 3des",
         fromBase64("SMwsVCPeJpAdKsWlVeK98w==")},
        {CCAlgorithm::TripleDES, u"012345678901234567890123"_s, QByteArray("12345678"), "hello 3des",
         fromBase64("NEY36+2fJa7hDjyiCmYKwg==")},
        {CCAlgorithm::DES, u"8bytekey"_s, std::nullopt, "hello des", fromBase64("dHg5jy5hMTquOnJcaaSPyw==")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wj_CCCryptData(c.plain, c.algorithm, CCOperation::Encrypt, c.key, c.iv), c.cipher)
            << qPrintable(c.key);
        EXPECT_EQ(wj_CCCryptData(c.cipher, c.algorithm, CCOperation::Decrypt, c.key, c.iv), c.plain)
            << qPrintable(c.key);
    }
}

TEST(Ciphers, CastAndRc4KeepVariableKeyLengths)
{
    // RFC 2144 appendix B.1: 128-, 80- and 40-bit keys.
    const QByteArray plain = hex("0123456789abcdef");
    const struct
    {
        const char *key;
        const char *cipher;
    } cast[] = {
        {"0123456712345678234567893456789a", "238b4fe5847e44b2"},
        {"01234567123456782345", "eb6a711a2c02271b"},
        {"0123456712", "7ac816d16e9b302e"},
    };
    for (const auto &c : cast) {
        const auto encrypted =
            wj_CCCryptData(plain, CCAlgorithm::CAST, CCOperation::Encrypt, hex(c.key), std::nullopt);
        ASSERT_TRUE(encrypted) << c.key;
        EXPECT_EQ(encrypted->left(8), hex(c.cipher)) << c.key;
    }
    // A key of at most 4 bytes is zero-filled to 5.
    EXPECT_EQ(
        wj_CCCryptData(plain, CCAlgorithm::CAST, CCOperation::Encrypt, hex("01234567"), std::nullopt),
        wj_CCCryptData(plain, CCAlgorithm::CAST, CCOperation::Encrypt, hex("0123456700"), std::nullopt));
    // A short CAST key with an IV: the IV is zero-filled to a whole block, never read past its end.
    const auto castCbc = wj_CCCryptData("cast text", CCAlgorithm::CAST, CCOperation::Encrypt,
                                        QByteArray("abc"), QByteArray("iv"));
    ASSERT_TRUE(castCbc);
    EXPECT_EQ(wj_CCCryptData(*castCbc, CCAlgorithm::CAST, CCOperation::Decrypt, QByteArray("abc"),
                             QByteArray("iv\0\0\0", 5)),
              QByteArray("cast text"));

    // The usual RC4 test vectors.
    const struct
    {
        const char *key;
        const char *plain;
        const char *cipher;
    } rc4[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const auto &c : rc4) {
        EXPECT_EQ(
            wj_CCCryptData(c.plain, CCAlgorithm::RC4, CCOperation::Encrypt, QByteArray(c.key), std::nullopt),
            hex(c.cipher))
            << c.key;
        EXPECT_EQ(wj_CCCryptData(hex(c.cipher), CCAlgorithm::RC4, CCOperation::Decrypt, QByteArray(c.key),
                                 std::nullopt),
                  QByteArray(c.plain));
    }
}

TEST(Ciphers, Rc2AndBlowfishMatchTheirPublishedVectors)
{
    const struct
    {
        CCAlgorithm algorithm;
        const char *key;
        const char *plain;
        const char *cipher;
    } vectors[] = {
        // RFC 2268, the cases whose effective key length is the key's own (8 bits a byte).
        {CCAlgorithm::RC2, "ffffffffffffffff", "ffffffffffffffff", "278b27e42e2f0d49"},
        {CCAlgorithm::RC2, "3000000000000000", "1000000000000001", "30649edf9be7d2c2"},
        {CCAlgorithm::RC2, "88bca90e90875a7f0f79c384627bafb2", "0000000000000000", "2269552ab0f85ca6"},
        // Eric Young's Blowfish vectors.
        {CCAlgorithm::Blowfish, "0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {CCAlgorithm::Blowfish, "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {CCAlgorithm::Blowfish, "3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {CCAlgorithm::Blowfish, "0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    };
    for (const auto &v : vectors) {
        // One block in, two out: the vector's block, then the padding block.
        const auto encrypted =
            wj_CCCryptData(hex(v.plain), v.algorithm, CCOperation::Encrypt, hex(v.key), std::nullopt);
        ASSERT_TRUE(encrypted) << v.key;
        EXPECT_EQ(encrypted->size(), 16) << v.key;
        EXPECT_EQ(encrypted->left(8), hex(v.cipher)) << v.key;
        EXPECT_EQ(wj_CCCryptData(*encrypted, v.algorithm, CCOperation::Decrypt, hex(v.key), std::nullopt),
                  hex(v.plain))
            << v.key;
    }
    // CBC with a short IV (zero-filled to a block), any length of text.
    for (const CCAlgorithm algorithm : {CCAlgorithm::RC2, CCAlgorithm::Blowfish}) {
        const QByteArray plain("launch parameters, seventeen+ bytes");
        const auto sealed =
            wj_CCCryptData(plain, algorithm, CCOperation::Encrypt, QByteArray("key bytes"), QByteArray("iv"));
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), (plain.size() / 8 + 1) * 8);
        EXPECT_NE(sealed, wj_CCCryptData(plain, algorithm, CCOperation::Encrypt, QByteArray("key bytes"),
                                         std::nullopt));
        EXPECT_EQ(wj_CCCryptData(*sealed, algorithm, CCOperation::Decrypt, QByteArray("key bytes"),
                                 QByteArray("iv\0\0\0\0\0\0", 8)),
                  plain);
    }
    // The keys are used as given, within the lengths the algorithms take: RC2 1 to 128 bytes,
    // Blowfish 8 to 56.
    const struct
    {
        CCAlgorithm algorithm;
        qsizetype length;
        bool works;
    } lengths[] = {
        {CCAlgorithm::RC2, 1, true},        {CCAlgorithm::RC2, 128, true},
        {CCAlgorithm::RC2, 129, false},     {CCAlgorithm::Blowfish, 7, false},
        {CCAlgorithm::Blowfish, 8, true},   {CCAlgorithm::Blowfish, 56, true},
        {CCAlgorithm::Blowfish, 57, false},
    };
    for (const auto &l : lengths)
        EXPECT_EQ(
            wj_CCCryptData("x", l.algorithm, CCOperation::Encrypt, QByteArray(l.length, 'k'), std::nullopt)
                .has_value(),
            l.works)
            << l.length;
    // A longer key is a different key, not a cut one.
    for (const CCAlgorithm algorithm : {CCAlgorithm::RC2, CCAlgorithm::Blowfish})
        EXPECT_NE(wj_CCCryptData("x", algorithm, CCOperation::Encrypt, QByteArray("abcdefghi"), std::nullopt),
                  wj_CCCryptData("x", algorithm, CCOperation::Encrypt, QByteArray("abcdefgh"), std::nullopt));
}

TEST(Ciphers, KeySizingAndModes)
{
    const QByteArray plain("launch parameters");
    // A 22-byte key text and the same text with two zero bytes are one AES-192 key.
    const auto encrypted = wj_encryptedWithAESUsingKey(plain, u"0123456789012345678901"_s);
    ASSERT_TRUE(encrypted);
    EXPECT_EQ(wj_CCCryptData(*encrypted, CCAlgorithm::AES, CCOperation::Decrypt,
                             QByteArray("0123456789012345678901\0\0", 24), std::nullopt),
              plain);
    // ECB is deterministic; any IV switches to CBC.
    EXPECT_EQ(wj_encryptedWithAESUsingKey(plain, u"k"_s), wj_encryptedWithAESUsingKey(plain, u"k"_s));
    EXPECT_NE(wj_encryptedWithAESUsingKey(plain, u"k"_s),
              wj_encryptedWithAESUsingKey(plain, u"k"_s, QByteArray()));
    EXPECT_NE(wj_encryptedWithAESUsingKey(plain, u"k"_s, QByteArray("a")),
              wj_encryptedWithAESUsingKey(plain, u"k"_s, QByteArray("b")));
    // Keys longer than 32 bytes are cut.
    EXPECT_EQ(wj_encryptedWithAESUsingKey(plain, QString(40, u'k')),
              wj_encryptedWithAESUsingKey(plain, QString(32, u'k')));
    // Empty data still gives one padding block.
    EXPECT_EQ(wj_encryptedWithAESUsingKey(QByteArray(), u"k"_s)->size(), 16);
    EXPECT_EQ(wj_encryptedWithAESUsingKey(QString(), u"k"_s)->size(), 24);

    using DataCipher =
        std::optional<QByteArray> (*)(const QByteArray &, const QString &, const std::optional<QByteArray> &);
    const std::pair<DataCipher, DataCipher> desFamily[] = {
        {&wj_encryptedWithDESUsingKey, &wj_decryptedWithDESUsingKey},
        {&wj_encryptedWith3DESUsingKey, &wj_decryptedWith3DESUsingKey},
    };
    for (const auto &[encrypt, decrypt] : desFamily) {
        for (const std::optional<QByteArray> &iv :
             {std::optional<QByteArray>(), std::optional(QByteArray("iv"))}) {
            const auto sealed = encrypt(plain, u"a key"_s, iv);
            ASSERT_TRUE(sealed);
            EXPECT_EQ(sealed->size() % 8, 0);
            EXPECT_EQ(decrypt(*sealed, u"a key"_s, iv), plain);
        }
    }
}

TEST(Ciphers, FailuresGiveNothing)
{
    const QByteArray sealed = wj_encryptedWithAESUsingKey(QByteArray("secret"), u"key"_s).value();
    EXPECT_FALSE(wj_decryptedWithAESUsingKey(sealed.left(15), u"key"_s)); // not whole blocks
    EXPECT_FALSE(wj_decryptedWithAESUsingKey(QByteArray(), u"key"_s));
    EXPECT_FALSE(wj_decryptedWithAESUsingKey(sealed, u"other key"_s));     // padding does not check out
    EXPECT_FALSE(wj_encryptedWithAESUsingKey(QByteArray("x"), QString())); // empty key: configuration error
    EXPECT_FALSE(wj_encryptedWithAESUsingKey(u"x"_s, QString()));
    EXPECT_FALSE(wj_encryptedWithAESUsingKey(QByteArray("x"), QString(QChar(0xD800))));
    EXPECT_FALSE(wj_CCCryptData("x", static_cast<CCAlgorithm>(9), CCOperation::Encrypt, QByteArray("k"),
                                std::nullopt));
    EXPECT_FALSE(
        wj_CCCryptData("x", CCAlgorithm::AES, static_cast<CCOperation>(2), QByteArray("k"), std::nullopt));
}

TEST(Ciphers, TextFrontEnds)
{
    const QString key = u"MDEyMzQ1Njc4OWFiY2RlZg"_s;
    EXPECT_EQ(wj_encryptedWithAESUsingKey(u"{\"openID\":1}"_s, key), u"Cn8WaHpVDZHBLOWPUg+MeQ=="_s);
    EXPECT_EQ(wj_decryptedWithAESUsingKey(u"Cn8WaHpV\r\nDZHBLOWPUg+MeQ=="_s, key), u"{\"openID\":1}"_s);
    for (const QString &text : {u"中文 text"_s, u"x"_s}) {
        EXPECT_EQ(wj_decryptedWithDESUsingKey(wj_encryptedWithDESUsingKey(text, key).value(), key), text);
        EXPECT_EQ(wj_decryptedWith3DESUsingKey(wj_encryptedWith3DESUsingKey(text, key).value(), key), text);
    }
    // The cipher succeeds but the bytes are no UTF-8.
    const auto notUtf8 =
        wj_base64EncodedString(wj_encryptedWithAESUsingKey(QByteArray("\xFF\xFE"), key).value());
    EXPECT_FALSE(wj_decryptedWithAESUsingKey(notUtf8.value(), key));
    EXPECT_FALSE(wj_decryptedWithAESUsingKey(u"!!!"_s, key));
}

TEST(Ciphers, Base64KeyTextsGetPadded)
{
    // The application key form: 22 Base64 characters decode to a 16-byte AES-128 key.
    const QString launch = u"Z573TMnbFnLtuJOaRu7NSf6cfjVvX5mO6yilf/XBOrI="_s;
    EXPECT_EQ(qv_decryptedWithAESUsingKey(launch, u"MDEyMzQ1Njc4OWFiY2RlZg"_s),
              u"{\"openID\":12,\"token\":\"t\"}"_s);
    EXPECT_EQ(
        qv_decryptedWithAESUsingKey(QByteArray::fromBase64(launch.toLatin1()), u"MDEyMzQ1Njc4OWFiY2RlZg"_s),
        QByteArray("{\"openID\":12,\"token\":\"t\"}"));

    // 23 characters get one "=" (17 bytes: AES-192), 24 get eight (18 bytes: AES-192).
    const QByteArray plain("payload");
    for (const char *keyText : {"MDEyMzQ1Njc4OWFiY2RlZmc", "MDEyMzQ1Njc4OWFiY2RlZmdo"}) {
        const QByteArray raw = QByteArray::fromBase64(keyText);
        const auto sealed = wj_CCCryptData(plain, CCAlgorithm::AES, CCOperation::Encrypt, raw, std::nullopt);
        EXPECT_EQ(qv_decryptedWithAESUsingKey(sealed.value(), QString::fromLatin1(keyText)), plain)
            << keyText;
    }
    EXPECT_FALSE(qv_decryptedWithAESUsingKey(launch, QString()));
}
