// Account requests: login by password or code, the verification code, the picture captcha, logout.
#include "QVNetwork.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Foundation/NSDictionary/NSDictionary+WJURL.h"
#include "QVLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// True only for an object that has a state field not reading as boolean true. An answer without
// state, or one that is not an object, is not a refusal: {"state":false} and {"state":1} count,
// {"objData":{}} does not. The callers here use it only to choose whether to log.
bool isRefusal(const QJsonValue &answer)
{
    const QJsonObject object = answer.toObject();
    return object.contains(u"state"_s) && !object.value(u"state"_s).toBool();
}

} // namespace

// With type 0 the pair is sent as account and password; with type 1 the same two arguments travel
// as mobile and verifyCode, so password then holds the code. Any other type returns without
// calling either block, so a caller must not wait for one.
void QVNetwork::loginWithAccount(const QString &account, const QString &password, int type,
                                 QVSuccessBlock success, QVFailureBlock failure)
{
    if (type != 0 && type != 1)
        return;
    P::onMain([=] {
        QVParameters parameters = P::signedBase();
        parameters.set(type == 0 ? u"account"_s : u"mobile"_s, account);
        parameters.set(type == 0 ? u"password"_s : u"verifyCode"_s, password);
        // Signing comes after both credentials are set, so it sees them; a field added below this
        // call would not be there when the signature is made.
        P::sign(parameters);
        const QString address = getURLKey(type == 0 ? u"AccountLogin"_s : u"SmsLogin"_s).value_or(QString());
        POST(
            address, parameters,
            [=](const QJsonValue &answer) {
                // A refusal is logged but still reaches the success block, so callers have to read
                // state themselves. The failure block runs only when POST reports an error.
                if (isRefusal(answer))
                    QVLogError("登陆失败：{} --> {} --> {}", address, P::logged(parameters),
                               P::logged(answer));
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogError("登陆失败：{} --> {} --> {}", address, P::logged(parameters), P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Type 0 asks for a text message and type 1 for a voice call; other values return without calling
// a block. As with login, a refused answer is logged and then passed to success.
void QVNetwork::sendVerifyCodeWithMobile(const QString &mobile, const QString &imgVerifyVal, int type,
                                         QVSuccessBlock success, QVFailureBlock failure)
{
    if (type != 0 && type != 1)
        return;
    P::onMain([=] {
        QVParameters parameters = P::signedBase();
        parameters.set(u"mobile"_s, mobile);
        // Only the text message request carries the country code, and it has to be set before
        // signing to be present there.
        if (type == 0)
            parameters.set(u"interCode"_s, u"86"_s);
        P::sign(parameters);
        // Set after signing on purpose of the order: the captcha text is sent along but is absent
        // when the signature is computed. Moving it above the call would change what is signed.
        parameters.set(u"imgVerifyVal"_s, imgVerifyVal);
        const QString address =
            getURLKey(type == 1 ? u"SendVoiceVerifyCode"_s : u"SendSmsVerifyCode"_s).value_or(QString());
        POST(
            address, parameters,
            [=](const QJsonValue &answer) {
                if (isRefusal(answer))
                    QVLogError("发送短信/语音验证码失败：{} --> {} --> {}", address, P::logged(parameters),
                               P::logged(answer));
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogError("发送短信/语音失败：{} --> {} --> {}", address, P::logged(parameters),
                           P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

void QVNetwork::registImgVerifyCodeSuccess(std::function<void(const QByteArray &)> success,
                                           QVFailureBlock failure)
{
    P::onMain([=] {
        const QString base = getURLKey(u"RegistImgVerifyCode"_s).value_or(QString());
        // The captcha is tied to this client by its clientId; if the query cannot be appended, the
        // bare address is fetched instead.
        const QString address =
            WJ::WJURLByAppendingQueryParameters(base, {{u"clientId"_s, P::app().clientID()}}).value_or(base);
        // A plain fetch: the status is not examined and the request keeps the platform's time-out.
        QNetworkReply *reply = P::manager().get(P::request(QUrl::fromEncoded(address.toUtf8()), false));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, success, failure] {
            reply->deleteLater();
            // The attribute is missing when no HTTP response arrived, and toInt then gives 0.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Only a missing answer fails: an error status with a body still hands over the body.
            if (status == 0) {
                if (failure)
                    failure(P::errorOf(reply, false)
                                .value_or(P::makeError(QVNetworkError::Transport, u"no answer"_s)));
                return;
            }
            if (success)
                success(reply->readAll());
        });
    });
}

// Sends only the signed base fields and hands the caller's blocks over unwrapped, so nothing is
// logged here and a refusal arrives in success.
void QVNetwork::logoutSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVParameters parameters = P::signedBase();
        P::sign(parameters);
        POST(getURLKey(u"Logout"_s).value_or(QString()), parameters, success, failure);
    });
}
