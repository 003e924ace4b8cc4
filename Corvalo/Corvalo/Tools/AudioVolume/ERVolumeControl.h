// What the output and the input volume controls share: the device list, the selection and the
// volume of the selected device in the control's direction.
#pragma once

#include "Corvalo/Tools/AudioVolume/ERAudioDevice.h"

#include "Platform/CoreAudio/AudioHardware.h"

#include <mutex>
#include <optional>
#include <QList>

// The properties may be read on any thread; the device operations run on the main thread.
class ERVolumeControl
{
public:
    QList<ERAudioDevice> deviceList() const;
    void setDeviceList(const QList<ERAudioDevice> &list);
    std::optional<ERAudioDevice> selectedDevice() const;
    void setSelectedDevice(const std::optional<ERAudioDevice> &device);

    // Every device of the system, both directions, in the system's order; a device whose name or
    // UID cannot be read is left out.
    QList<ERAudioDevice> listAllAudioDevices();

protected:
    ERVolumeControl(CoreAudio::Scope scope, CoreAudio::AudioHardware &hardware);
    ~ERVolumeControl() = default;

    bool selectDeviceID(quint32 id);
    bool selectDeviceUID(const QString &uid);
    // -1 with nothing selected, 0 when the volume cannot be read, else 0 to 1.
    float deviceVolume();
    // Below 0.005 mutes instead; otherwise sets the volume and unmutes.
    void setDeviceVolume(float volume);

private:
    CoreAudio::Scope m_scope;
    CoreAudio::AudioHardware &m_hardware;
    mutable std::mutex m_lock;
    QList<ERAudioDevice> m_deviceList;
    std::optional<ERAudioDevice> m_selectedDevice;
};
