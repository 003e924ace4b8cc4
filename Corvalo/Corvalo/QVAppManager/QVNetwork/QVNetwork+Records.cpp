// The newest version, the delay and CPU records, and the public address.
#include "QVNetwork.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// The record's signed parameters around the measured field.
void postRecord(const QString &key, const QString &field, qint64 value, QVSuccessBlock success,
                QVFailureBlock failure)
{
    // The lambda copies the key, field and both blocks, so they outlive a caller on another
    // thread. Channel, user and time are read when it runs on the main thread, which can be later
    // than the call.
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters = P::signedBase(false);
        parameters.set(u"channelId"_s, app.channelID());
        parameters.set(u"anchorId"_s, app.openID());
        parameters.set(field, value);
        // Local time without a zone, written through the default QLocale, so its digits can follow
        // that locale.
        parameters.set(u"clientTime"_s,
                       QLocale().toString(QDateTime::currentDateTime(), u"yyyy-MM-dd HH:mm:ss"_s));
        // Signing comes last: a field set after it would be sent but not covered by sign.
        P::sign(parameters);
        // A key with no endpoint gives an empty address, which send() reports through failure as
        // BadRequest.
        QVNetwork::POST(QVNetwork::getURLKey(key).value_or(QString()), parameters, success, failure);
    });
}

} // namespace

// Sets its common fields itself rather than through signedBase(), and adds the platform and the
// running version. Both handlers log masked copies, while the caller's block gets the answer or
// error unmasked. Either block may be null.
void QVNetwork::updateWithSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters;
        parameters.set(u"appId"_s, app.appID());
        parameters.set(u"appPlatform"_s, u"2"_s);
        parameters.set(u"clientId"_s, app.clientID());
        parameters.set(u"st"_s, WJ::wj_timeStamp());
        parameters.set(u"version"_s, QVApp::appVersion());
        P::sign(parameters);
        const QString address = getURLKey(u"Update"_s).value_or(QString());
        POST(
            address, parameters,
            [=](const QJsonValue &answer) {
                QVLogDebug("检查更新：{} 参数：{} 结果：{}", address, P::logged(parameters),
                           P::logged(answer));
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogDebug("检查更新失败：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                           P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// The blocks are moved because postRecord() takes them by value and copies them into its own
// lambda.
void QVNetwork::postSaveCpuUsageRecordWithCPUUsage(qint64 cpuUsage, QVSuccessBlock success,
                                                   QVFailureBlock failure)
{
    postRecord(u"SaveCpuUsageRecord"_s, u"cpuUsage"_s, cpuUsage, std::move(success), std::move(failure));
}

void QVNetwork::postSaveDelayRecordWithLAG(qint64 delay, QVSuccessBlock success, QVFailureBlock failure)
{
    postRecord(u"SaveDelayRecord"_s, u"delay"_s, delay, std::move(success), std::move(failure));
}

// The result goes to the log only, so a caller learns nothing from it. The request carries no
// parameters and no signature, and an answer that is not declared as JSON ends in the error line.
void QVNetwork::getInternetIP()
{
    GET(
        QVConfig::current()->fixedAddress(u"publicAddress"_s).value_or(QString()), QVParameters(),
        [](const QJsonValue &answer) { QVLogWarn("公网IP: {}", answer); },
        [](const QVNetworkError &error) { QVLogError("公网IP: {}", P::logged(error)); });
}
