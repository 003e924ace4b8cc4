// The answer of the update check.
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

// Main thread.
struct QVUpdaterModel
{
    QString appPlatform;
    QString spaceSize; // the package size as display text
    QString updateContent;
    QString updateSize;
    qint64 updateStateTime = 0;
    qint64 updateType = 0; // 1 forced, 3 only through the web page
    QString updateUrl;
    QString url; // the disk image to download
    QString version;

    static std::shared_ptr<QVUpdaterModel> fromJson(const QJsonObject &json);
};
