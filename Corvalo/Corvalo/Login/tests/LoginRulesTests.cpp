/*
 * Checks the rules behind the login as plain function calls, with no window, network or keychain:
 * digit filtering, input tips, the update decision, the logged answer and the log upload key. The
 * larger rule sets are tables whose rows pair an input with the expected result. For the update
 * decision, offer() builds the server's answer, and the ignored version is encrypted with the same
 * key that the decision gets, because it must be decrypted before it can be compared. The upload
 * key is tested with a fixed suffix where the exact text matters and with the default source where
 * the spread of characters does.
 */
#include "Corvalo/Login/QVLoginSession.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"sZ4qK9pLw2Xv7Nc3Rb8Tm1"_s;

// Has the shape of a successful update answer. The version and updateType vary because the
// decision depends on them; the url is constant and no test here compares it.
QJsonObject offer(const QString &version, qint64 updateType)
{
    return QJsonObject{{u"state"_s, true},
                       {u"objData"_s, QJsonObject{{u"version"_s, version},
                                                  {u"updateType"_s, updateType},
                                                  {u"url"_s, u"https://127.0.0.1/a.sqfs"_s}}}};
}

} // namespace

TEST(LoginRules, CodeModeKeepsTheLongestDigitPrefix)
{
    // A prefix, not a filter: "12a34" stops at the letter and gives 12, never 1234, and "a12"
    // gives nothing because it stops at once. QString's == treats null and empty as equal, so
    // either would pass for the empty rows.
    const std::pair<QString, QString> cases[] = {
        {u"12a34"_s, u"12"_s},  {u"a12"_s, QString()}, {u"13800000001"_s, u"13800000001"_s},
        {QString(), QString()}, {u"1 2"_s, u"1"_s},    {u"9x"_s, u"9"_s},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(QVDigitPrefix(typed), kept) << typed.toStdString();
}

TEST(LoginRules, EveryInputTipOfTheFailureTable)
{
    struct Case
    {
        // 0 is the account form and 1 the phone code form; the same empty name gets a different
        // tip in each.
        qint64 type;
        QString name, secret, tip;
    } const cases[] = {
        {0, u""_s, u"pw"_s, u"请输入您的账号！"_s},
        {1, u""_s, u"1234"_s, u"请输入您的手机号码！"_s},
        {1, u"2380000000"_s, u"1234"_s, u"请输入正确的手机号码！"_s},
        {1, u"138000000011"_s, u"1234"_s, u"请输入正确的手机号码！"_s},
        {0, u"student01"_s, u""_s, u"请输入您的密码！"_s},
        {1, u"13800000001"_s, u""_s, u"请输入手机验证码!"_s},
        // Only white space is no text.
        {0, u" \t "_s, u"pw"_s, u"请输入您的账号！"_s},
        {0, u"student01"_s, u"   "_s, u"请输入您的密码！"_s},
        {1, u"13800000001"_s, u"\u3000 "_s, u"请输入手机验证码!"_s},
        {0, u"student01"_s, u"pw"_s, QString()},
        // An account need not look like a number in mode 0.
        {0, u"2380000000"_s, u"pw"_s, QString()},
        {1, u"13800000001"_s, u"246810"_s, QString()},
    };
    // An empty tip means that the input is accepted. The two refused numbers fail differently:
    // 138000000011 starts with 1 but has 12 digits, while 2380000000 has 10 digits and starts with
    // 2.
    for (const Case &c : cases)
        EXPECT_EQ(QVLoginInputTip(c.type, c.name, c.secret), c.tip) << c.name.toStdString();
    // Asking for a code needs just the number, so the missing code is no reason for a tip here.
    // Ten digits are refused and eleven accepted.
    EXPECT_EQ(QVCodeRequestTip(QString()), u"请输入您的手机号码！"_s);
    EXPECT_EQ(QVCodeRequestTip(u"  "_s), u"请输入您的手机号码！"_s);
    EXPECT_EQ(QVCodeRequestTip(u"1380000000"_s), u"请输入正确的手机号码！"_s);
    EXPECT_EQ(QVCodeRequestTip(u"13800000001"_s), QString());
}

TEST(LoginRules, UpdateDecisionTable)
{
    const QString lower = QVEncryptedIgnoredVersion(u"1.1.0"_s, kKey);
    const QString equal = QVEncryptedIgnoredVersion(u"1.2.0"_s, kKey);
    // Two parts against the three of 1.2.0: the comparison has to rank 1.3 higher although it is
    // shorter.
    const QString higher = QVEncryptedIgnoredVersion(u"1.3"_s, kKey);
    // An empty result would look like a missing ignored version, and the "lower" rows would then
    // pass for the wrong reason, since both cases expect an offer.
    ASSERT_FALSE(lower.isEmpty());
    // Stored text that the key cannot decrypt has to count as no ignored version, so the update is
    // still offered.
    const QString undecryptable = u"bm90IGEgY2lwaGVy"_s;
    using K = QVUpdateDecision::Kind;
    struct Case
    {
        const char *ignored;
        QString storedIV;
        qint64 updateType;
        K kind;
    } const cases[] = {
        {"missing", QString(), 0, K::Offer},
        {"missing", QString(), 1, K::Offer},
        {"missing", QString(), 3, K::Offer},
        {"undecryptable", undecryptable, 0, K::Offer},
        {"undecryptable", undecryptable, 1, K::Offer},
        {"undecryptable", undecryptable, 3, K::Offer},
        {"lower", lower, 0, K::Offer},
        {"lower", lower, 1, K::Offer},
        {"lower", lower, 3, K::Offer},
        {"equal", equal, 0, K::SkippedVersion},
        {"equal", equal, 1, K::Offer},
        {"equal", equal, 3, K::SkippedVersion},
        {"higher", higher, 0, K::SkippedVersion},
        {"higher", higher, 1, K::Offer},
        {"higher", higher, 3, K::SkippedVersion},
    };
    // Type 1 is offered whatever was ignored. Types 0 and 3 are skipped once the ignored version
    // is equal or higher: with 1.3 ignored and 1.2.0 offered, type 3 is skipped and type 1 is not.
    for (const Case &c : cases) {
        const QVUpdateDecision decision = QVDecideUpdate(offer(u"1.2.0"_s, c.updateType), c.storedIV, kKey);
        EXPECT_EQ(decision.kind, c.kind) << c.ignored << " updateType " << c.updateType;
        // The model exists exactly when there is something to offer, so callers must look at the
        // kind before using it.
        EXPECT_EQ(decision.model != nullptr, c.kind == K::Offer) << c.ignored;
        if (decision.model) {
            EXPECT_EQ(decision.model->version, u"1.2.0"_s);
            EXPECT_EQ(decision.model->updateType, c.updateType);
        }
    }
}

TEST(LoginRules, AnswersWithoutAnOfferLeadToAutoLogin)
{
    // Carries a version on purpose: the false state alone has to rule the offer out.
    const QJsonObject refused{{u"state"_s, false}, {u"objData"_s, QJsonObject{{u"version"_s, u"9.0"_s}}}};
    const QJsonObject noVersion{{u"state"_s, true}, {u"objData"_s, QJsonObject{{u"updateType"_s, 1}}}};
    const QJsonObject nothing{{u"state"_s, true}, {u"objData"_s, QJsonValue()}};
    for (const QJsonObject &answer : {refused, noVersion, nothing})
        EXPECT_EQ(QVDecideUpdate(answer, QString(), kKey).kind, QVUpdateDecision::AutoLogin);
}

TEST(LoginRules, TheIgnoredVersionIsStoredAsAesOfTheApplicationKey)
{
    const QString stored = QVEncryptedIgnoredVersion(u"1.2.0"_s, kKey);
    EXPECT_NE(stored, u"1.2.0"_s);
    // Decrypting with the general AES helper ties the stored form to that helper; a change of
    // format on one side alone fails here.
    EXPECT_EQ(WJ::wj_decryptedWithAESUsingKey(stored, kKey), u"1.2.0"_s);
}

TEST(LoginRules, TheLoggedLoginAnswerLeavesOutPasswordAndSalt)
{
    const QJsonObject answer{{u"state"_s, true},
                             {u"objData"_s, QJsonObject{{u"openId"_s, u"10001"_s},
                                                        {u"password"_s, u"tok-10001"_s},
                                                        {u"salt"_s, u"c2FsdA=="_s}}}};
    const QString logged = QVLoggedLoginAnswer(answer);
    EXPECT_TRUE(logged.contains(u"10001"_s));
    EXPECT_FALSE(logged.contains(u"tok-10001"_s));
    EXPECT_FALSE(logged.contains(u"c2FsdA=="_s));
    // The field's name must be gone too, so blanking the salt's value would not be enough.
    EXPECT_FALSE(logged.contains(u"salt"_s));
}

TEST(LogUploadKey, BaseUpToTheLastDotThenFourCharactersAndTheExtension)
{
    // Stands in for the random source so that the whole key can be compared.
    const auto fixed = [] { return u"K7P2"_s; };
    EXPECT_EQ(QVLogUploadKey(u"10001"_s, u"Corvalo 2026-12-26.log"_s, fixed),
              u"LOG/10001/Corvalo 2026-12-26_K7P2.log"_s);
    EXPECT_EQ(QVLogUploadKey(u"10001"_s, u"a.b.c.txt"_s, fixed), u"LOG/10001/a.b.c_K7P2.txt"_s);
    // The folder part of a path is dropped; just the file name enters the key.
    EXPECT_EQ(QVLogUploadKey(u"10001"_s, u"/var/log/x.log"_s, fixed), u"LOG/10001/x_K7P2.log"_s);
}

TEST(LogUploadKey, TheCharactersComeFromTheSystemRandomSource)
{
    // Drawn from "A"-"Z" and "0"-"9"; over many keys every one of the 36 shows up and keys differ.
    QSet<QChar> seen;
    QSet<QString> keys;
    const QRegularExpression pattern(u"^LOG/10001/x_([A-Z0-9]{4})\\.log$"_s);
    // 2000 keys give 8000 characters, about 222 for each of the 36, so a missing one means a
    // faulty draw. Of the 36^4 = 1679616 possible suffixes, 2000 draws repeat about one on
    // average, far from the 100 that the last check allows.
    for (int i = 0; i < 2000; ++i) {
        const QString key = QVLogUploadKey(u"10001"_s, u"x.log"_s);
        const QRegularExpressionMatch match = pattern.match(key);
        // Stops at the first key of the wrong form, whose captured text would be empty and add
        // nothing to seen.
        ASSERT_TRUE(match.hasMatch()) << key.toStdString();
        for (QChar c : match.captured(1))
            seen.insert(c);
        keys.insert(key);
    }
    EXPECT_EQ(seen.size(), 36);
    EXPECT_GT(keys.size(), 1900);
}
