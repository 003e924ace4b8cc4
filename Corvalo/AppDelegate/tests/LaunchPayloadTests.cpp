/*
 * Checks how a launch URL becomes a payload: plain or encrypted JSON, percent-encoded once or
 * twice, after either form of the scheme. Each accepted form must give back the same JSON text and
 * the openID digit for digit, and unusable input must give no payload at all. The helpers build
 * the URLs from one sample, so the cases differ only in their wrapping.
 */
#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"

#include "Foundation/NSData/NSData+WJBase64.h"
#include "Foundation/NSData/NSData+WJEncrypt.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

// 22 characters of the Base64 alphabet, as the application key is; test material only.
const QString applicationKey = QStringLiteral("Q29ydmFsb1Rlc3RLZXkxMg");

// The token holds '+', '/' and '=', which a wrong round of decoding would damage, and the openID
// is long enough to show lost digits.
const QString json = QStringLiteral(
    "{\"openID\":1234567890123456,\"channelID\":77,\"sessionID\":\"s-1\",\"token\":\"t+/=\",\"userRole\":2}");

QString percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString encrypted(const QString &plain)
{
    // 22 Base64 characters need two '=' to fill the last group of four; the 24 together decode to
    // 16 bytes, the key length of AES-128.
    const QByteArray key = QByteArray::fromBase64(applicationKey.toLatin1() + "==");
    const auto cipher =
        WJ::wj_CCCryptData(plain.toUtf8(), WJ::CCAlgorithm::AES, WJ::CCOperation::Encrypt, key, std::nullopt);
    return QString::fromLatin1(cipher.value_or(QByteArray()).toBase64());
}

TEST(LaunchPayload, PlainAndEncryptedFormsDecode)
{
    struct Case
    {
        const char *name;
        QString url;
    };
    // Encoding twice turns '+' into %2B and then %252B, so one round of decoding is not enough for
    // those cases.
    const Case cases[] = {
        {"plain, encoded once", QStringLiteral("corvalo:") + percentEncoded(json)},
        {"plain, encoded twice", QStringLiteral("corvalo:") + percentEncoded(percentEncoded(json))},
        {"encrypted, Base64 '+', '/' and '=' escaped twice",
         QStringLiteral("corvalo:") + percentEncoded(percentEncoded(encrypted(json)))},
        {"encrypted, escaped once", QStringLiteral("corvalo:") + percentEncoded(encrypted(json))},
        {"scheme:// form", QStringLiteral("corvalo://") + percentEncoded(encrypted(json))},
    };
    for (const Case &c : cases) {
        const auto payload = QVDecodeLaunchURL(c.url, applicationKey);
        ASSERT_TRUE(payload.has_value()) << c.name;
        EXPECT_EQ(payload->json, json) << c.name;
        EXPECT_EQ(payload->openID, QStringLiteral("1234567890123456"))
            << c.name << ": 16 digits survive exactly";
    }
}

TEST(LaunchPayload, UnusableInputGivesNothing)
{
    // The bracket case reads {}[ once decoded: it begins like an object but does not parse as one.
    // The last two are valid JSON objects whose fields have the wrong type.
    const std::pair<const char *, QString> cases[] = {
        {"not a URL", percentEncoded(json)},
        {"empty resource", QStringLiteral("corvalo:")},
        {"blank resource", QStringLiteral("corvalo:%20%20")},
        {"neither JSON nor ciphertext", QStringLiteral("corvalo:hello")},
        {"corrupted ciphertext",
         QStringLiteral("corvalo:") + percentEncoded(encrypted(json)).replace(u'A', u'B')},
        {"JSON that is not an object", QStringLiteral("corvalo:%7B%7D%5B")},
        {"openID as text",
         QStringLiteral("corvalo:") + percentEncoded(QStringLiteral("{\"openID\":\"12\"}"))},
        {"token as a number",
         QStringLiteral("corvalo:") + percentEncoded(QStringLiteral("{\"openID\":12,\"token\":5}"))},
    };
    for (const auto &[name, url] : cases)
        EXPECT_FALSE(QVDecodeLaunchURL(url, applicationKey).has_value()) << name;
}

// A missing openID is no decoding failure: the payload exists with an empty id, and handleURLEvent
// then merely raises the window.
TEST(LaunchPayload, PayloadWithoutOpenIdOnlyActivates)
{
    const auto payload = QVDecodeLaunchURL(
        QStringLiteral("corvalo:") + percentEncoded(QStringLiteral("{\"channelID\":3}")), applicationKey);
    ASSERT_TRUE(payload.has_value());
    EXPECT_TRUE(payload->openID.isEmpty());
}

TEST(LaunchPayload, StoredPayloadIsForTheUserItNames)
{
    EXPECT_TRUE(QVLaunchPayloadNamesUser(json, QStringLiteral("1234567890123456")));
    // This id differs in its last digit only, so a comparison on rounded numbers would wrongly
    // match.
    EXPECT_FALSE(QVLaunchPayloadNamesUser(json, QStringLiteral("1234567890123457")));
    EXPECT_FALSE(QVLaunchPayloadNamesUser(QStringLiteral("{\"channelID\":3}"), QStringLiteral("1")));
    EXPECT_FALSE(QVLaunchPayloadNamesUser(QStringLiteral("garbage"), QStringLiteral("1")));
}

} // namespace
