// Usage events: a Chinese event name becomes the service's event id and is posted with the device,
// version, user and classroom.
#include "QVNetwork.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "QVLog.h"

#include <QFile>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// The event table, read afresh for each event; a missing or unreadable table is empty.
QJsonObject eventTable()
{
    QFile file(u":/QVNetwork/Eggs.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// Posts one usage event if event reporting is switched on in the app. It takes no blocks and only
// logs at verbose level, so a lost event goes unnoticed by the caller.
void QVNetwork::layingEggs(const QString &eventName)
{
    P::onMain([eventName] {
        QVApp &app = P::app();
        // Checked first, so that a disabled app neither reads the event table nor sends anything.
        if (!app.isLayingEggs())
            return;
        QVParameters parameters = P::signedBase();
        const QJsonValue eventId = eventTable().value(eventName);
        // The table may hold ids as numbers or as text, and each keeps its kind: 12 is sent as the
        // integer 12 and "12" as text. A name not in the table sets no eventId, yet the event is
        // still posted.
        if (eventId.isDouble())
            parameters.set(u"eventId"_s, qint64(eventId.toDouble()));
        else if (eventId.isString())
            parameters.set(u"eventId"_s, eventId.toString());
        // Only the base fields and the eventId are present when signing happens. The device,
        // version and classroom fields below are added afterwards and stay outside it.
        P::sign(parameters);
        parameters.set(u"source"_s, qint64(5));
        parameters.set(u"deviceInfo"_s, app.deviceModel());
        parameters.set(u"appVersion"_s, QVApp::appVersion());
        parameters.set(u"systemInfo"_s, app.systemVersion());
        parameters.set(u"openId"_s, app.openID());
        parameters.set(u"osType"_s, qint64(4));
        const auto channel = app.channelInfo();
        // The classroom is described only when both its id and a non-empty name are known;
        // otherwise the field is left out entirely. It is sent as compact JSON text inside a
        // single parameter, not as nested fields.
        if (!app.channelID().isEmpty() && channel && !channel->name.isEmpty()) {
            const QJsonObject content{{u"channelID"_s, app.channelID()}, {u"channelName"_s, channel->name}};
            parameters.set(u"behaviorContent"_s,
                           QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
        }
        const QString address = getURLKey(u"UserBehavior"_s).value_or(QString());
        POST(
            address, parameters,
            [address, parameters](const QJsonValue &) {
                QVLogVerbose("埋点成功：{} 参数：{}", address, P::logged(parameters));
            },
            [address, parameters](const QVNetworkError &error) {
                QVLogVerbose("埋点失败：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                             P::logged(error));
            });
    });
}
