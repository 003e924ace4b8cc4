/*
 * Keeps a list of the system's devices and one selection from it, and reads or sets that device's
 * volume in the direction given at construction. Selecting searches the stored list, not the
 * hardware, and the volume calls then use the id of the stored selection. The mutex covers only
 * the list and the selection; each accessor copies under it, so no hardware call is made with the
 * lock held. Failures are logged and turned into a return value or an early return.
 */
#include "Corvalo/Tools/AudioVolume/ERVolumeControl.h"

#include "QVLog.h"

#include <algorithm>

using CoreAudio::Property;

namespace {

// Below this a volume means "mute".
constexpr float kMuteBelow = 0.005f;

} // namespace

ERVolumeControl::ERVolumeControl(CoreAudio::Scope scope, CoreAudio::AudioHardware &hardware)
    : m_scope(scope), m_hardware(hardware)
{
    // The list is a snapshot: a device that appears later cannot be selected until setDeviceList()
    // passes in a newer list.
    m_deviceList = listAllAudioDevices();
}

QList<ERAudioDevice> ERVolumeControl::deviceList() const
{
    std::lock_guard guard(m_lock);
    return m_deviceList;
}

void ERVolumeControl::setDeviceList(const QList<ERAudioDevice> &list)
{
    std::lock_guard guard(m_lock);
    m_deviceList = list;
}

std::optional<ERAudioDevice> ERVolumeControl::selectedDevice() const
{
    std::lock_guard guard(m_lock);
    return m_selectedDevice;
}

void ERVolumeControl::setSelectedDevice(const std::optional<ERAudioDevice> &device)
{
    std::lock_guard guard(m_lock);
    m_selectedDevice = device;
}

QList<ERAudioDevice> ERVolumeControl::listAllAudioDevices()
{
    QList<ERAudioDevice> devices;
    const auto objects = m_hardware.devices();
    if (!objects)
        return devices;
    for (const CoreAudio::AudioObject &object : *objects) {
        if (!object.name || !object.uid)
            continue;
        devices.append(ERAudioDevice(*object.name, *object.uid, object.id));
    }
    return devices;
}

bool ERVolumeControl::selectDeviceID(quint32 id)
{
    // Searches a copy. The mutex is not recursive and setSelectedDevice() takes it too, so holding
    // it here would deadlock.
    const QList<ERAudioDevice> devices = deviceList();
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [id](const ERAudioDevice &device) { return device.deviceID() == id; });
    if (found == devices.end())
        return false;
    setSelectedDevice(*found);
    return true;
}

bool ERVolumeControl::selectDeviceUID(const QString &uid)
{
    const QList<ERAudioDevice> devices = deviceList();
    const auto found = std::find_if(devices.begin(), devices.end(), [&uid](const ERAudioDevice &device) {
        return device.deviceUID() == uid;
    });
    if (found == devices.end())
        return false;
    setSelectedDevice(*found);
    return true;
}

float ERVolumeControl::deviceVolume()
{
    const auto selected = selectedDevice();
    if (!selected) {
        if (m_scope == CoreAudio::Scope::Input)
            QVLogError("Error - No Audio Input Device is selected");
        else
            QVLogError("Error - No Audio Output Device is selected");
        return -1;
    }
    const quint32 id = selected->deviceID();
    // An id of 0 stands for no device and gives 0 without a log line.
    if (id == 0)
        return 0;
    if (!m_hardware.hasProperty(id, Property::Volume, m_scope)) {
        QVLogError("No volume control for device 0x{:x}", id);
        return 0;
    }
    const auto volume = m_hardware.volume(id, m_scope);
    if (!volume) {
        QVLogError("Unable to read volume for device 0x{:x}", id);
        return 0;
    }
    return std::clamp(*volume, 0.0f, 1.0f);
}

void ERVolumeControl::setDeviceVolume(float volume)
{
    const auto selected = selectedDevice();
    const quint32 id = selected ? selected->deviceID() : 0;
    if (id == 0) {
        QVLogError("Device unknown");
        return;
    }
    const float limited = std::clamp(volume, 0.0f, 1.0f);
    if (limited != volume)
        QVLogError("Tentative volume ({:5.2f}) was out of range; reset to {:5.2f}", volume, limited);

    // Tested after the limiting, so a negative volume mutes too: -0.2 becomes 0, which is below
    // 0.005.
    const bool mute = limited < kMuteBelow;
    const Property property = mute ? Property::Mute : Property::Volume;
    // Only logs. The checks below do the returning, so a mute that cannot be set leaves two log
    // lines.
    if (mute && m_hardware.hasProperty(id, Property::Mute, m_scope) &&
        !m_hardware.isPropertySettable(id, Property::Mute, m_scope).value_or(false))
        QVLogError("Should mute device 0x{:x} but did not success", id);
    // Asks for the one property about to be written, so a device with a mute but no volume can
    // still be muted.
    if (!m_hardware.hasProperty(id, property, m_scope)) {
        QVLogError("The device 0x{:x} does not have a volume to set", id);
        return;
    }
    // A query that fails counts as not settable.
    if (!m_hardware.isPropertySettable(id, property, m_scope).value_or(false)) {
        QVLogError("The volume of device 0x{:x} cannot be set", id);
        return;
    }
    if (mute) {
        if (!m_hardware.setMute(id, m_scope, true))
            QVLogError("The device 0x{:x} was not muted", id);
        return;
    }
    // A refused volume does not end the call; the unmute is still sent.
    if (!m_hardware.setVolume(id, m_scope, limited))
        QVLogError("The device 0x{:x} was unable to set volume", id);
    if (!m_hardware.setMute(id, m_scope, false))
        QVLogError("Unable to set volume for device 0x{:x}", id);
}
