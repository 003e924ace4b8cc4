#include "Corvalo/Tools/AudioVolume/ERAudioDefaults.h"

#include "QVLog.h"

namespace {

// The older device call of the system reads at most this many devices.
constexpr qsizetype kDevicesConsidered = 64;

bool isOfKind(const CoreAudio::AudioObject &object, int kind)
{
    switch (kind) {
    case ERAudioDeviceKindInput:
        return object.hasInputStreams;
    case ERAudioDeviceKindOutput:
    case ERAudioDeviceKindSystemOutput:
        return object.hasOutputStreams;
    default:
        return true;
    }
}

} // namespace

quint32 audioDeviceIDForUID(const QString &uid, int kind, CoreAudio::AudioHardware &hardware)
{
    // An empty text is contained in every UID; it names no device.
    if (uid.isEmpty())
        return 0;
    const auto objects = hardware.devices();
    if (!objects)
        return 0;
    QList<CoreAudio::AudioObject> candidates;
    for (const CoreAudio::AudioObject &object : objects->mid(0, kDevicesConsidered)) {
        if (object.uid && isOfKind(object, kind))
            candidates.append(object);
    }
    // A sink's name is a piece of its monitor's, so the exact name goes first.
    for (const CoreAudio::AudioObject &object : candidates) {
        if (*object.uid == uid)
            return object.id;
    }
    for (const CoreAudio::AudioObject &object : candidates) {
        if (object.uid->contains(uid))
            return object.id;
    }
    return 0;
}

void setDefaultAudioDevice(quint32 id, int kind, CoreAudio::AudioHardware &hardware)
{
    if (id == 0)
        return;
    switch (kind) {
    case ERAudioDeviceKindInput:
        hardware.setDefaultDevice(CoreAudio::Scope::Input, id);
        break;
    case ERAudioDeviceKindOutput:
        hardware.setDefaultDevice(CoreAudio::Scope::Output, id);
        break;
    case ERAudioDeviceKindSystemOutput:
        QVLogInfo("The sound server has no default device for alerts; 0x{:x} not set", id);
        break;
    default:
        break;
    }
}
