// Value types of the second kit.
#pragma once

#include "cloudrtc/CloudRtcRenderView.h"

#include <QPointer>
#include <QString>
#include <QStringList>

// Track values in reports: 0 none, 1 camera (or microphone), 2 screen, 3 both.
inline constexpr int CloudRtcTrackNo = 0;
inline constexpr int CloudRtcVideoTrackCamera = 1;
inline constexpr int CloudRtcAudioTrackMic = 1;

// Client roles.
inline constexpr int CloudRtcRoleInteractive = 0;
inline constexpr int CloudRtcRoleLive = 1;

struct CloudRtcAuthInfo
{
    QString userId;
    QString token;
    QString channel;
    QString appId;
    QString nonce;
    QStringList gslb;
    qint64 timestamp = 0;
};

// Render modes: 0 auto (crop), 1 stretch, 2 fill (fit with bars), 3 crop.
// Mirror modes: 1 mirrored, 2 not mirrored; 0 is not a valid mode.
class CloudRtcCanvas
{
public:
    QPointer<CloudRtcRenderView> view;
    int renderMode = 0;
    int mirrorMode = 0;
};

// Mirror mode of the sent picture: 1 mirrored, 0 not.
class CloudRtcVideoEncoderConfiguration
{
public:
    int mirrorMode = 0;
};

struct CloudRtcDeviceInfo
{
    QString deviceId;
    QString deviceName;
};
