/*
 * Checks how values become log text and how credentials are hidden in them.
 * ppl_convertToJsonString gives JSON text, or no value for data that JSON can't hold, and describe
 * then shows Qt's own description. maskSecrets works on maps and JSON objects, maskSecretsInText
 * on plain text. The mask tests on maps pass the masked result through describe, because a secret
 * has to be gone from the final text however deeply it was nested.
 */
#include "PrettyPrintedLog.h"
#include "QVLog.h"
#include "QVLogMask.h"

#include "Foundation/NSDictionary/WJOrderedMap.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(Describe, ValidJsonIsIndentedWithSortedKeys)
{
    const QVariantMap map{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QVariantList{true}}};
    const QString text = QVLog::describe(map);
    EXPECT_TRUE(text.contains(u'\n'));
    EXPECT_LT(text.indexOf(QStringLiteral("\"a\"")), text.indexOf(QStringLiteral("\"b\"")));
    // A bool stays a JSON bool and isn't written as 1.
    EXPECT_TRUE(text.contains(QStringLiteral("true")));
}

TEST(Describe, NonJsonKeepsQtsDescription)
{
    const QVariantMap map{{QStringLiteral("when"), QDateTime(QDate(2024, 3, 3), QTime(1, 2))}};
    // A date has no JSON type, so the conversion refuses the whole map and doesn't turn the date
    // into a string.
    EXPECT_FALSE(ppl_convertToJsonString(map).has_value());
    EXPECT_TRUE(QVLog::describe(map).contains(QStringLiteral("QDateTime")));
    // NaN is refused too, where Qt's JSON writer would put null and hide the value.
    EXPECT_FALSE(ppl_convertToJsonString(QVariantList{qQNaN()}).has_value());
}

TEST(Describe, SlashesStayUnescapedAndFragmentsAreAllowed)
{
    // Blanks and newlines are removed so that the check doesn't depend on the indentation. A
    // refused conversion becomes an empty string and fails the comparison.
    EXPECT_EQ(ppl_convertToJsonString(QVariantList{QStringLiteral("a/b")})
                  .value_or(QString())
                  .remove(u' ')
                  .remove(u'\n'),
              QStringLiteral("[\"a/b\"]"));
    // A lone string is accepted at the top level, without an array or object around it.
    EXPECT_EQ(ppl_convertToJsonString(QStringLiteral("x")), QStringLiteral("\"x\""));
}

TEST(Describe, LogStatementsFormatCollectionsDirectly)
{
    EXPECT_EQ(fmt::format("{}", QStringLiteral("文本")), "文本");
    // A map passed straight to fmt gives the same text as describe, so a log statement needs no
    // conversion of its own.
    EXPECT_EQ(fmt::format("{}", QVariantMap{{QStringLiteral("k"), 1}}),
              QVLog::describe(QVariantMap{{QStringLiteral("k"), 1}}).toStdString());
}

// The three secrets sit at the top level, in a nested map and in a map inside a list. The account
// isn't a credential and has to stay readable.
TEST(Mask, CredentialsAreMaskedAtAnyDepth)
{
    const QVariantMap parameters{
        {QStringLiteral("account"), QStringLiteral("13800000000")},
        {QStringLiteral("password"), QStringLiteral("hunter2")},
        {QStringLiteral("objData"), QVariantMap{{QStringLiteral("userToken"), QStringLiteral("abc")}}},
        {QStringLiteral("list"),
         QVariantList{QVariantMap{{QStringLiteral("sessionID"), QStringLiteral("s1")}}}}};
    const QString shown = QVLog::describe(QVLog::maskSecrets(parameters));
    for (const char *secret : {"hunter2", "\"abc\"", "s1"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(shown.contains(QStringLiteral("13800000000")));
}

TEST(Mask, TextFormsAreMasked)
{
    // Text that is JSON as a whole comes back with sorted keys, so channelID moves ahead of token.
    // JSON inside other text keeps its order and its blanks. A query value is replaced up to the
    // next "&", and "tokenish" shows that a key merely beginning with a secret's name isn't
    // masked.
    const std::pair<const char *, const char *> cases[] = {
        {"account=1&password=p%40ss&st=5", "account=1&password=******&st=5"},
        {"{\"token\":\"t-1\",\"channelID\":7}", "{\"channelID\":7,\"token\":\"******\"}"},
        {"payload {\"verifyCode\": \"1234\", \"x\": 1} sent",
         "payload {\"verifyCode\": \"******\", \"x\": 1} sent"},
        {"salt=abc", "salt=******"},
        {"tokenish=1", "tokenish=1"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(QVLog::maskSecretsInText(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

TEST(Mask, EveryShapeOfASecretIsMasked)
{
    const QString secret = QStringLiteral("s3cr3t-value");
    const QJsonObject jsonWithSecret{{QStringLiteral("sessionID"), secret}};
    // The secret is hidden inside a string here, under a harmless key such as "content", so
    // masking by key alone would miss it.
    const QString jsonText = QString::fromUtf8(QJsonDocument(jsonWithSecret).toJson(QJsonDocument::Compact));
    const struct
    {
        // Names the case in a failure message and isn't part of the input.
        const char *shape;
        QVariantMap parameters;
    } cases[] = {
        {"an ordered map nested in a map",
         {{QStringLiteral("body"), QVariant::fromValue(WJ::OrderedMap{{QStringLiteral("token"), secret}})}}},
        {"an ordered map in a list in an ordered map",
         {{QStringLiteral("body"),
           QVariant::fromValue(WJ::OrderedMap{
               {QStringLiteral("rows"),
                QVariantList{QVariant::fromValue(WJ::OrderedMap{{QStringLiteral("password"), secret}})}}})}}},
        {"JSON text inside a value", {{QStringLiteral("content"), jsonText}}},
        {"JSON text inside JSON text",
         {{QStringLiteral("content"),
           QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("inner"), jsonText}})
                                 .toJson(QJsonDocument::Compact))}}},
        {"query text inside a value",
         {{QStringLiteral("url"), QStringLiteral("https://h/p?a=1&token=") + secret}}},
        {"another letter case", {{QStringLiteral("sessionId"), secret}}},
        {"a capital", {{QStringLiteral("Token"), secret}}},
        {"all capitals", {{QStringLiteral("PASSWORD"), secret}}},
        {"an Authorization header", {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + secret}}},
        {"a header map",
         {{QStringLiteral("headers"), QVariantMap{{QStringLiteral("authorization"), secret}}}}},
    };
    for (const auto &c : cases) {
        const QString shown = QVLog::describe(QVLog::maskSecrets(c.parameters));
        EXPECT_FALSE(shown.contains(secret)) << c.shape << ": " << shown.toStdString();
        // The mask itself must be there as well. Without this check, dropping the whole entry
        // would also pass.
        EXPECT_TRUE(shown.contains(QVLogMaskedValue())) << c.shape << ": " << shown.toStdString();
    }
    const QJsonObject json{
        {QStringLiteral("Token"), secret},
        {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("content"), jsonText}}}}};
    // JSON objects come back as JSON objects. This one has a secret at the top and another in JSON
    // text, inside an object inside an array.
    const QString shownJson = QString::fromUtf8(QJsonDocument(QVLog::maskSecrets(json)).toJson());
    EXPECT_FALSE(shownJson.contains(secret)) << shownJson.toStdString();
}

TEST(Mask, TextFormsInAnyLetterCaseAndHeaders)
{
    // Keys keep the letter case they were written in. A header's value is masked to the end of its
    // line, scheme included, so the Host line survives. "authorization:Basic ..." has no blank
    // after its colon but gets one in the result.
    const std::pair<const char *, const char *> cases[] = {
        {"account=1&Password=p&st=5", "account=1&Password=******&st=5"},
        {"{\"SessionId\":\"s-1\",\"x\":1}", "{\"SessionId\":\"******\",\"x\":1}"},
        {"GET /a HTTP/1.1\r\nAuthorization: Bearer abc.def\r\nHost: h",
         "GET /a HTTP/1.1\r\nAuthorization: ******\r\nHost: h"},
        {"authorization:Basic dXNlcjpwYXNz", "authorization: ******"},
        {"sent {\"Authorization\": \"Bearer x\"}", "sent {\"Authorization\": \"******\"}"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(QVLog::maskSecretsInText(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
    // Text without a secret comes back as it was, JSON included.
    const QString plain = QStringLiteral("{\"b\":1,\"a\":\"token-free\"}");
    // The keys stand out of order on purpose: parsing and writing the JSON again would put "a"
    // before "b" and show up here.
    EXPECT_EQ(QVLog::maskSecretsInText(plain), plain);
    const QVariantMap content{{QStringLiteral("content"), plain}};
    // The same text inside a map must come back unchanged too, so looking into a string for
    // secrets has no side effect on harmless content.
    EXPECT_EQ(QVLog::maskSecrets(content), content);
}

} // namespace
