// The volume of a chosen device in the input direction.
#pragma once

#include "Corvalo/Tools/AudioVolume/ERVolumeControl.h"

// Main thread.
class ERInputVolumeControl : public ERVolumeControl
{
public:
    explicit ERInputVolumeControl(CoreAudio::AudioHardware &hardware = CoreAudio::systemAudioHardware());

    // NO, with the selection unchanged, when the list has no such device.
    bool selectInputDeviceID(quint32 id) { return selectDeviceID(id); }
    bool selectInputDeviceUID(const QString &uid) { return selectDeviceUID(uid); }
    float getInputDeviceVolume() { return deviceVolume(); }
    void setInputDeviceVolume(float volume) { setDeviceVolume(volume); }
};
