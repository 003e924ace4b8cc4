// One classroom (a channel) and the media credentials nested in it.
#pragma once

#include "Corvalo/Models/QVUserInfoModel.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// Main thread.
struct QVChannelauth
{
    QString appID;
    QString channelID;
    QString channelKey;
    QString nonce;
    bool recovered = false;
    QString requestID;
    qint64 timestamp = 0;

    // The load-balancer address; a blank one is replaced by the default for good.
    QString gslb();
    void setGslb(const QString &address) { m_gslb = address; }

    // The address that stands in for a blank gslb: "defaultGslb" of the configuration.
    static QString defaultGslb();

    static std::shared_ptr<QVChannelauth> fromJson(const QJsonObject &json);

private:
    QString m_gslb;
};

// Main thread.
struct QVChannelModel
{
    std::shared_ptr<QVUserInfoModel> anchor; // the teacher
    QString anchorID;
    QString appID;
    QString appName;
    QString defaultMode;
    QString maximizeUserID; // "" when no video is enlarged
    qint64 canHandup = 0;   // 1: students may raise a hand while live
    QString canHandupLabel;
    std::shared_ptr<QVChannelauth> channelAuth;
    QString classContent;
    QString classID;
    qint64 classType = 0;
    QString classTypeLabel;
    qint64 cloudType = 0; // 2 thunderboltdynamicmac, otherwise the second kit
    QString cloudTypeLabel;
    qint64 createTime = 0;
    QString endTime;
    QString ID;           // from "id"
    qint64 liveState = 0; // 2 live, 3 ended
    QString liveStateLabel;
    qint64 liveType = 0; // 1 joined through a media kit, otherwise watched as a stream
    QString liveTypeLabel;
    QString name;
    QString openDate;
    QString sid;
    QString startTime;
    qint64 state = 0;
    QString stateLabel;
    qint64 trackState = 0;
    QString trackStateLabel;
    QString trackUserID;
    qint64 unofficialCount = 0;
    qint64 updateTime = 0;
    qint64 videoSize = 0; // 1 normal, 2 enlarged
    QString videoSizeLabel;
    qint64 screenRecordType = 0;

    // The speaking mode, "1" audio, "2" video, "3" closed. Until one is set it is chosen once:
    // "1" when defaultMode is blank, otherwise "3".
    QString currentMode();
    void setCurrentMode(const QString &mode) { m_currentMode = mode; }

    static std::shared_ptr<QVChannelModel> fromJson(const QJsonObject &json);

private:
    std::optional<QString> m_currentMode;
};
