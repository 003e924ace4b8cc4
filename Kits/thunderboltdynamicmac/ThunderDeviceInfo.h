// One audio or video device as the kit lists it.
#pragma once

#include <QString>

struct ThunderDeviceInfo
{
    QString deviceId;
    QString deviceName;
};
