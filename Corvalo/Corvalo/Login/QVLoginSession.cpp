/*
 * Holds the login's decisions as free functions: input checks, the update decision, the text of a
 * login answer for the log and the key of a log upload. They keep nothing between calls and work
 * from their arguments, so the caller does the showing, storing and sending. In the input checks
 * an empty text means that nothing is wrong.
 */
#include "QVLoginSession.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"
#include "Foundation/NSString/NSString+WJRegex.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Cuts from the end until only digits remain: "138a5" becomes "138a", then "138". Text that starts
// with another character ends up empty.
QString QVDigitPrefix(const QString &text)
{
    static const QRegularExpression digits(u"^[\\d]+$"_s);
    QString kept = text;
    while (!kept.isEmpty() && !digits.match(kept).hasMatch())
        kept.chop(1);
    return kept;
}

QString QVLoginInputTip(qint64 type, const QString &name, const QString &secret)
{
    // Only white space counts as empty.
    if (WJ::wj_isEmpty(name))
        return type == 1 ? u"请输入您的手机号码！"_s : u"请输入您的账号！"_s;
    // The first failing check decides the tip, so the secret is looked at only once the name has
    // passed. Types other than 1 are treated as an account, without the number check.
    if (type == 1 && !WJ::wj_isMobileNumber(name))
        return u"请输入正确的手机号码！"_s;
    if (WJ::wj_isEmpty(secret))
        return type == 1 ? u"请输入手机验证码!"_s : u"请输入您的密码！"_s;
    return {};
}

QString QVCodeRequestTip(const QString &number)
{
    if (WJ::wj_isMobileNumber(number))
        return {};
    return WJ::wj_isEmpty(number) ? u"请输入您的手机号码！"_s : u"请输入正确的手机号码！"_s;
}

QVUpdateDecision QVDecideUpdate(const QJsonValue &answer, const QString &storedIV, const QString &appKey)
{
    const QJsonObject result = answer.toObject();
    const QJsonObject objData = result.value(u"objData"_s).toObject();
    // toBool() accepts only a real boolean, so a state sent as the number 1 counts as false and
    // gives the default decision.
    if (!result.value(u"state"_s).toBool() || WJ::wj_isEmpty(objData.value(u"version"_s)))
        return {};
    QString ignored = storedIV.isEmpty()
                          ? QString()
                          : WJ::wj_decryptedWithAESUsingKey(storedIV, appKey).value_or(QString());
    // Nothing stored and a failed decryption both end as "0", so an unreadable entry does not stop
    // the update check.
    if (ignored.isEmpty())
        ignored = u"0"_s;
    const QString offered = objData.value(u"version"_s).toVariant().toString();
    const bool forced = objData.value(u"updateType"_s).toVariant().toLongLong() == 1;
    // A forced update passes whatever the comparison says, so a version the user chose to ignore
    // is offered again.
    if (WJ::wj_compareVesion(ignored, offered) == 1 || forced)
        return {QVUpdateDecision::Offer, QVUpdaterModel::fromJson(objData)};
    return {QVUpdateDecision::SkippedVersion, nullptr};
}

QString QVEncryptedIgnoredVersion(const QString &version, const QString &appKey)
{
    // A failed encryption gives empty text, which QVDecideUpdate() reads as no ignored version.
    // Both functions need the same key.
    return WJ::wj_encryptedWithAESUsingKey(version, appKey).value_or(QString());
}

QString QVLoggedLoginAnswer(const QJsonValue &answer)
{
    QJsonObject logged = answer.toObject();
    if (logged.value(u"objData"_s).isObject()) {
        QJsonObject user = logged.value(u"objData"_s).toObject();
        user.remove(u"password"_s);
        user.remove(u"salt"_s);
        // toObject() returned a copy, so the stripped user must be put back or the log would still
        // hold the removed fields.
        logged.insert(u"objData"_s, user);
    }
    return QString::fromUtf8(QJsonDocument(logged).toJson(QJsonDocument::Compact));
}

QString QVLogUploadKey(const QString &openID, const QString &fileName, const std::function<QString()> &random)
{
    const QFileInfo file(fileName);
    const QString characters = random ? random() : WJ::wj_getRandomString();
    const QString suffix = file.suffix();
    // For openID 42, "app.2024.log" and the characters x7 the key is "LOG/42/app.2024_x7.log":
    // only the last suffix is split off. A name without a suffix gets no trailing dot, and
    // directories in fileName are dropped.
    const QString object =
        file.completeBaseName() + u'_' + characters + (suffix.isEmpty() ? QString() : u'.' + suffix);
    return u"LOG/"_s + openID + u'/' + object;
}
