/*
 * Binds the shared volume control to the input side of devices.
 */
#include "Corvalo/Tools/AudioVolume/ERInputVolumeControl.h"

ERInputVolumeControl::ERInputVolumeControl(CoreAudio::AudioHardware &hardware)
    : ERVolumeControl(CoreAudio::Scope::Input, hardware)
{}
