#include "PrettyPrintedLog.h"
#include "QVLog.h"

#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(Describe, ValidJsonIsIndentedWithSortedKeys)
{
    const QVariantMap map{{QStringLiteral("b"), 1}, {QStringLiteral("a"), QVariantList{true}}};
    const QString text = QVLog::describe(map);
    EXPECT_TRUE(text.contains(u'\n'));
    EXPECT_LT(text.indexOf(QStringLiteral("\"a\"")), text.indexOf(QStringLiteral("\"b\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("true")));
}

TEST(Describe, NonJsonKeepsQtsDescription)
{
    const QVariantMap map{{QStringLiteral("when"), QDateTime(QDate(2024, 3, 3), QTime(1, 2))}};
    EXPECT_FALSE(ppl_convertToJsonString(map).has_value());
    EXPECT_TRUE(QVLog::describe(map).contains(QStringLiteral("QDateTime")));
    EXPECT_FALSE(ppl_convertToJsonString(QVariantList{qQNaN()}).has_value());
}

TEST(Describe, SlashesStayUnescapedAndFragmentsAreAllowed)
{
    EXPECT_EQ(ppl_convertToJsonString(QVariantList{QStringLiteral("a/b")}).value_or(QString()).remove(u' ').remove(u'\n'),
              QStringLiteral("[\"a/b\"]"));
    EXPECT_EQ(ppl_convertToJsonString(QStringLiteral("x")), QStringLiteral("\"x\""));
}

TEST(Describe, LogStatementsFormatCollectionsDirectly)
{
    EXPECT_EQ(fmt::format("{}", QStringLiteral("文本")), "文本");
    EXPECT_EQ(fmt::format("{}", QVariantMap{{QStringLiteral("k"), 1}}), QVLog::describe(QVariantMap{{QStringLiteral("k"), 1}}).toStdString());
}

TEST(Mask, CredentialsAreMaskedAtAnyDepth)
{
    const QVariantMap parameters{{QStringLiteral("account"), QStringLiteral("13800000000")},
                                 {QStringLiteral("password"), QStringLiteral("hunter2")},
                                 {QStringLiteral("objData"), QVariantMap{{QStringLiteral("userToken"), QStringLiteral("abc")}}},
                                 {QStringLiteral("list"), QVariantList{QVariantMap{{QStringLiteral("sessionID"), QStringLiteral("s1")}}}}};
    const QString shown = QVLog::describe(QVLog::maskSecrets(parameters));
    for (const char *secret : {"hunter2", "\"abc\"", "s1"})
        EXPECT_FALSE(shown.contains(QString::fromLatin1(secret))) << secret;
    EXPECT_TRUE(shown.contains(QStringLiteral("13800000000")));
}

TEST(Mask, TextFormsAreMasked)
{
    const std::pair<const char *, const char *> cases[] = {
        {"account=1&password=p%40ss&st=5", "account=1&password=******&st=5"},
        {"{\"token\":\"t-1\",\"channelID\":7}", "{\"channelID\":7,\"token\":\"******\"}"},
        {"payload {\"verifyCode\": \"1234\", \"x\": 1} sent", "payload {\"verifyCode\": \"******\", \"x\": 1} sent"},
        {"salt=abc", "salt=******"},
        {"tokenish=1", "tokenish=1"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(QVLog::maskSecretsInText(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

} // namespace
