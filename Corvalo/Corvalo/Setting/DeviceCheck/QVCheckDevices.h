// The device lists of the checks, as the pop-ups show them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct QVCheckDevice
{
    QString deviceId;
    QString deviceName;
};

// Any thread (plain values).
namespace QVCheckDevices {

// A virtual device of one kit driver that the checks never show.
inline const QString kHiddenDeviceID = QStringLiteral("pendrova16ch_UID");
// The multi-output devices that the speaker check prefers.
inline const QString kStackedOutputPrefix = QStringLiteral("~:AMS2_StackedOutput:");

// A kit's device list (ThunderDeviceInfo, CloudRtcDeviceInfo).
template<class Info> QList<QVCheckDevice> fromKit(const QList<Info> &infos)
{
    QList<QVCheckDevice> devices;
    for (const Info &info : infos)
        devices.append({info.deviceId, info.deviceName});
    return devices;
}
// The pop-up titles: the device names.
QStringList titles(const QList<QVCheckDevice> &devices);

// The devices a pop-up shows, in order, without the hidden one.
QList<QVCheckDevice> shown(const QList<QVCheckDevice> &devices);
// The row of the device with that id, else -1.
int rowOf(const QList<QVCheckDevice> &shown, const QString &deviceId);
// The row of the last multi-output device, else the given row.
int preferStackedOutput(const QList<QVCheckDevice> &shown, int row);

// A cloud kit's list: its first entry names the current device (none when it is the hidden one)
// and is not shown itself.
struct CloudList
{
    QString current;
    QList<QVCheckDevice> shown;
};
CloudList fromCloudList(const QList<QVCheckDevice> &devices);

// The device at that row, if there is one.
std::optional<QVCheckDevice> at(const QList<QVCheckDevice> &shown, int row);

} // namespace QVCheckDevices
