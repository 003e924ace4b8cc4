/*
 * Binds the shared volume control to the output side of devices.
 */
#include "Corvalo/Tools/AudioVolume/EROutputVolumeControl.h"

EROutputVolumeControl::EROutputVolumeControl(CoreAudio::AudioHardware &hardware)
    : ERVolumeControl(CoreAudio::Scope::Output, hardware)
{}
