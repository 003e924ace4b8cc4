// The routes of the stand-in school and the data they serve.
#pragma once

#include "School.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <functional>

namespace school {

// Everything the routes read and change; guarded by the school's mutex.
struct SchoolData
{
    QJsonObject fixtures;
    QMap<QString, QByteArray> files;
    QSet<QString> uploadTokens;
    QMap<QString, QString> sentCodes;       // mobile -> code
    QMap<QString, QString> captchas;        // client id -> answer
    QMap<QString, QString> signedInClients; // client id -> open id of the user signed in there
    QMap<qint64, QJsonObject> uploads;      // upload record id -> record
    qint64 nextUploadId = 1;
    int nextToken = 1;
};

struct RouteReply
{
    int status = 200;
    QByteArray contentType = "application/json;charset=UTF-8";
    QByteArray body;
};

struct RouteContext
{
    const SchoolSettings &settings;
    SchoolData &data;
    const RecordedRequest &request;
    QStringList args; // the values of the pattern's "{...}" segments
    QString origin;   // scheme and Host header of the request: "https://127.0.0.5:4431"
    QString peerAddress;
};

struct Route
{
    QByteArray method;
    QString pattern;
    QString name; // the pattern, or the pattern and a tag where two routes share it
    bool isSigned = false;
    QStringList unsignedNames; // parameters that travel beside "sign" but outside it
    std::function<bool(const RecordedRequest &)> accepts; // tells routes with one pattern apart
    std::function<RouteReply(RouteContext &)> handle;
};

const QList<Route> &schoolRoutes();
// The route for method and path, with the pattern's wildcard values.
const Route *matchRoute(const RecordedRequest &request, QStringList *args);

// The school's own check of "sign": names sorted without regard to case, "name" alone for an
// empty value, else "name=value", joined by "&", then "&key=" and the application key, MD5 hex.
QString schoolSignedText(const Params &params, const QStringList &excluded, const QString &appKey);
QString schoolMd5(const QString &text);

QByteArray envelope(bool state, const QJsonValue &objData, const QString &errorMsg = QString());
QJsonObject defaultFixtures();

} // namespace school
