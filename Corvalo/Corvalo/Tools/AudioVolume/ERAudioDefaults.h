// Finding a device by a piece of its UID, and making a device the system's default.
#pragma once

#include "Platform/CoreAudio/AudioHardware.h"

#include <QString>

enum ERAudioDeviceKind : int {
    ERAudioDeviceKindInput = 1,
    ERAudioDeviceKindOutput = 2,
    // The device for alerts and sound effects.
    ERAudioDeviceKindSystemOutput = 3,
};

// Main thread.

// The first of the first 64 devices of the kind whose UID equals the text, else the first whose
// UID contains it; 0 when none matches or the text is empty.
quint32 audioDeviceIDForUID(const QString &uid, int kind,
                            CoreAudio::AudioHardware &hardware = CoreAudio::systemAudioHardware());
// Nothing for an id of 0 or an unknown kind. The sound server has no default for alerts of its
// own, so the system output kind is only logged.
void setDefaultAudioDevice(quint32 id, int kind,
                           CoreAudio::AudioHardware &hardware = CoreAudio::systemAudioHardware());
