// The volume of a chosen device in the output direction.
#pragma once

#include "Corvalo/Tools/AudioVolume/ERVolumeControl.h"

// Main thread.
class EROutputVolumeControl : public ERVolumeControl
{
public:
    explicit EROutputVolumeControl(CoreAudio::AudioHardware &hardware = CoreAudio::systemAudioHardware());

    // NO, with the selection unchanged, when the list has no such device.
    bool selectOutputDeviceID(quint32 id) { return selectDeviceID(id); }
    bool selectOutputDeviceUID(const QString &uid) { return selectDeviceUID(uid); }
    float getOutputDeviceVolume() { return deviceVolume(); }
    void setOutputDeviceVolume(float volume) { setDeviceVolume(volume); }
};
