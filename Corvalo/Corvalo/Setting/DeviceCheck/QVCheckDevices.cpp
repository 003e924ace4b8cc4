#include "Corvalo/Setting/DeviceCheck/QVCheckDevices.h"

namespace QVCheckDevices {

QStringList titles(const QList<QVCheckDevice> &devices)
{
    QStringList out;
    for (const QVCheckDevice &device : devices)
        out.append(device.deviceName);
    return out;
}

QList<QVCheckDevice> shown(const QList<QVCheckDevice> &devices)
{
    QList<QVCheckDevice> out;
    for (const QVCheckDevice &device : devices) {
        if (device.deviceId != kHiddenDeviceID)
            out.append(device);
    }
    return out;
}

int rowOf(const QList<QVCheckDevice> &shown, const QString &deviceId)
{
    for (qsizetype row = 0; row < shown.size(); ++row) {
        if (shown[row].deviceId == deviceId)
            return int(row);
    }
    return -1;
}

int preferStackedOutput(const QList<QVCheckDevice> &shown, int row)
{
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown[at].deviceId.startsWith(kStackedOutputPrefix))
            row = int(at);
    }
    return row;
}

} // namespace QVCheckDevices
