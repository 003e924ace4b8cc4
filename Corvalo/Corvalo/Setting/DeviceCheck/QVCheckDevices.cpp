/*
 * Turns device lists into what a pop-up needs: visible entries, titles and row numbers. Rows count
 * within the filtered list, so rowOf(), preferStackedOutput() and at() must be given the list
 * shown, not the unfiltered one.
 */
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
    // Runs on after a match, so with matches in rows 1 and 3 the result is 3.
    for (qsizetype at = 0; at < shown.size(); ++at) {
        if (shown[at].deviceId.startsWith(kStackedOutputPrefix))
            row = int(at);
    }
    return row;
}

CloudList fromCloudList(const QList<QVCheckDevice> &devices)
{
    if (devices.isEmpty())
        return {};
    const QString &first = devices.first().deviceId;
    // Ids a, a, hidden, b give current a and the rows a, b. A hidden first entry leaves current
    // empty.
    return {first != kHiddenDeviceID ? first : QString(), shown(devices.mid(1))};
}

std::optional<QVCheckDevice> at(const QList<QVCheckDevice> &shown, int row)
{
    if (row < 0 || row >= shown.size())
        return std::nullopt;
    return shown[row];
}

} // namespace QVCheckDevices
