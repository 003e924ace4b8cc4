/*
 * Compares digests, keyed digests and CRC-32 values with published answers. Each digest is reached
 * through three routes, bytes to hex text, bytes to raw bytes, and text to hex text, and one table
 * row drives all of them. The HMAC table does the same for byte keys and text keys, with the
 * algorithm chosen by an enum value. Separate tests fix the edges: text with no UTF-8 form, keys
 * containing a NUL, an algorithm value outside the known ones, and empty input.
 */
#include "Foundation/NSData/NSData+WJHash.h"
#include "Foundation/NSString/NSString+WJHash.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

struct DigestCase
{
    const char *name;
    std::function<QString(const QByteArray &)> text;
    std::function<QByteArray(const QByteArray &)> bytes;
    // Text input can fail, unlike bytes, so this route returns an optional.
    std::function<std::optional<QString>(const QString &)> onText;
    QByteArray input;
    const char *expected;
};

// Makes one table row from an algorithm name, which must be spelled exactly as in the function
// names, since it is pasted between wj_ and String or Data. The String functions are overloaded
// for bytes and text, so each is wrapped in a lambda whose parameter type picks the overload; a
// bare function name would be ambiguous for std::function. The input becomes a QByteArray up to
// its first NUL.
#define DIGEST(alg, input, hex)                                                                              \
    DigestCase                                                                                               \
    {                                                                                                        \
#alg, [](const QByteArray &d) { return wj_##alg##String(d); },                                          \
            [](const QByteArray &d) { return wj_##alg##Data(d); },                                              \
            [](const QString &t) { return wj_##alg##String(t); }, QByteArray(input), hex    \
    }

} // namespace

TEST(Digests, MatchKnownAnswers)
{
    const DigestCase cases[] = {
        // RFC 1319
        DIGEST(MD2, "", "8350e5a3e24c153df2275c9f80692773"),
        DIGEST(MD2, "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"),
        DIGEST(MD2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"),
        DIGEST(MD2, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"),
        DIGEST(MD2, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"),
        DIGEST(MD2, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
               "d5976f79d83d3a0dc9806c3c66f3efd8"),
        // RFC 1320
        DIGEST(MD4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"),
        DIGEST(MD4, "abc", "a448017aaf21d8525fc10ae87aa6729d"),
        DIGEST(MD5, "", "d41d8cd98f00b204e9800998ecf8427e"),
        DIGEST(MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"),
        DIGEST(SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"),
        DIGEST(SHA224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"),
        DIGEST(SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
        DIGEST(SHA384, "abc",
               "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c82"
               "5a7"),
        DIGEST(
            SHA512, "abc",
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
            "454d4423643ce80e2a9ac94fa54ca49f"),
    };
    for (const DigestCase &c : cases) {
        const QString expected = QString::fromLatin1(c.expected);
        // The expected text is lower case, so this also fixes the letter case of the hex output.
        EXPECT_EQ(c.text(c.input), expected) << c.name << " " << c.input.constData();
        EXPECT_EQ(c.bytes(c.input), QByteArray::fromHex(c.expected)) << c.name;
        // The inputs are plain ASCII, so going through QString and UTF-8 gives back the same bytes
        // and the same digest must result.
        EXPECT_EQ(c.onText(QString::fromLatin1(c.input)), expected) << c.name;
        // A text without a UTF-8 form has no digest.
        EXPECT_FALSE(c.onText(QString(QChar(0xDC00)))) << c.name;
    }
}

TEST(Digests, TextIsDigestedAsUtf8)
{
    // The three bytes are the UTF-8 form of the character, so digesting its UTF-16 units instead
    // would give a different result.
    EXPECT_EQ(wj_MD5String(u"中"_s), wj_MD5String(QByteArray("\xE4\xB8\xAD")));
}

TEST(Hmac, MatchRfcVectors)
{
    // The first MD5 vector is defined for a 16-byte key, while the SHA vectors use 20 bytes.
    // Swapping the two would change the expected values.
    const QByteArray key20(20, '\x0b');
    const QByteArray key16(16, '\x0b');
    const QByteArray hiThere("Hi There");
    const QByteArray jefeData("what do ya want for nothing?");
    const struct
    {
        HmacAlgorithm alg;
        QByteArray key;
        QByteArray data;
        const char *expected;
    } cases[] = {
        // RFC 2202
        {HmacAlgorithm::MD5, key16, hiThere, "9294727a3638bb1c13f48ef8158bfc9d"},
        {HmacAlgorithm::MD5, "Jefe", jefeData, "750c783e6ab0b503eaa86e310a5db738"},
        {HmacAlgorithm::SHA1, key20, hiThere, "b617318655057264e28bc0b6fb378c8ef146be00"},
        {HmacAlgorithm::SHA1, "Jefe", jefeData, "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        // RFC 4231
        {HmacAlgorithm::SHA224, key20, hiThere, "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22"},
        {HmacAlgorithm::SHA224, "Jefe", jefeData, "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44"},
        {HmacAlgorithm::SHA256, key20, hiThere,
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {HmacAlgorithm::SHA256, "Jefe", jefeData,
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {HmacAlgorithm::SHA384, key20, hiThere,
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6"},
        {HmacAlgorithm::SHA384, "Jefe", jefeData,
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649"},
        {HmacAlgorithm::SHA512, key20, hiThere,
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4"
         "be9d914eeb61f1702e696c203a126854"},
        {HmacAlgorithm::SHA512, "Jefe", jefeData,
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
         "caeab1a34d4a6b4b636e070a38bce737"},
    };
    for (const auto &c : cases) {
        // All key bytes lie in the ASCII range and none is NUL, so the key means the same as text
        // and as bytes. With a byte above 0x7F the two calls below could differ.
        const QString keyText = QString::fromLatin1(c.key);
        EXPECT_EQ(wj_hmacDataUsingAlg(c.data, c.alg, c.key), QByteArray::fromHex(c.expected)) << c.expected;
        EXPECT_EQ(wj_hmacStringUsingAlg(c.data, c.alg, keyText), QString::fromLatin1(c.expected))
            << c.expected;
    }
    // The named operations on both types.
    EXPECT_EQ(wj_hmacSHA1StringWithKey(jefeData, u"Jefe"_s), u"effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"_s);
    EXPECT_EQ(wj_hmacSHA1StringWithKey(QString::fromLatin1(jefeData), u"Jefe"_s),
              u"effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"_s);
    // Text data can be combined with a byte key; the two arguments don't have to be of the same
    // type.
    EXPECT_EQ(wj_hmacMD5DataWithKey(QString::fromLatin1(jefeData), QByteArray("Jefe")),
              QByteArray::fromHex("750c783e6ab0b503eaa86e310a5db738"));
    EXPECT_EQ(wj_hmacSHA256StringWithKey(hiThere, QString::fromLatin1(key20)),
              u"b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"_s);
}

TEST(Hmac, KeyTextStopsAtNulAndUnknownAlgorithmGivesNothing)
{
    // The two kinds of key differ at a NUL: a text key ends there, while a byte key is used in
    // full. The byte key further down is built with an explicit length of 6 because QByteArray
    // would otherwise stop at the NUL itself, and the two keys would be equal.
    const QByteArray data("what do ya want for nothing?");
    const QString withNul = u"Jefe"_s + QChar(0) + u"ignored"_s;
    EXPECT_EQ(wj_hmacSHA256StringWithKey(data, withNul), wj_hmacSHA256StringWithKey(data, u"Jefe"_s));
    // Choosing the algorithm by enum must follow the same rule for text keys as the named
    // function.
    EXPECT_EQ(wj_hmacStringUsingAlg(data, HmacAlgorithm::SHA256, withNul),
              wj_hmacSHA256StringWithKey(data, u"Jefe"_s));
    // Key bytes are taken whole.
    EXPECT_NE(wj_hmacSHA256DataWithKey(data, QByteArray("Jefe\0x", 6)),
              wj_hmacSHA256DataWithKey(data, "Jefe"));
    // The cast makes a value that stands for no known algorithm. Both forms must answer with an
    // empty optional, so callers that take the algorithm from outside have to check the result.
    EXPECT_FALSE(wj_hmacStringUsingAlg(data, static_cast<HmacAlgorithm>(6), u"Jefe"_s));
    EXPECT_FALSE(wj_hmacDataUsingAlg(data, static_cast<HmacAlgorithm>(6), "Jefe"));
    // A missing key is the empty key.
    EXPECT_EQ(wj_hmacSHA1StringWithKey(QByteArray(), QString()),
              u"fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"_s);
}

TEST(Crc32, MatchesZlib)
{
    // Empty input has the checksum 0, which is printed as eight digits, not as a single 0.
    EXPECT_EQ(wj_crc32String(QByteArray()), u"00000000"_s);
    EXPECT_EQ(wj_crc32String(QByteArray("abc")), u"352441c2"_s);
    // The number and the text are two forms of one checksum, with the highest byte printed first.
    EXPECT_EQ(wj_crc32(QByteArray("abc")), 0x352441c2u);
    EXPECT_EQ(wj_crc32String(QByteArray("123456789")), u"cbf43926"_s);
    EXPECT_EQ(wj_crc32String(u"abc"_s), u"352441c2"_s);
    EXPECT_EQ(wj_crc32(u"abc"_s), 0x352441c2u);
    // Leading zeros stay.
    EXPECT_EQ(wj_crc32String(QByteArray("a")).size(), 8);
    // A lone surrogate has no UTF-8 form. The numeric function has no way to report that and
    // returns 0, the same as for empty input, so only the text form, which comes back empty, tells
    // the two cases apart.
    EXPECT_EQ(wj_crc32(QString(QChar(0xD800))), 0u);
    EXPECT_FALSE(wj_crc32String(QString(QChar(0xD800))));
}
