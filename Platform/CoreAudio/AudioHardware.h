// The system's audio devices as the volume controls ask about them: the device list, volume and
// mute per direction, and the default devices. The sound server answers through libpulse; tests
// substitute a fake.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace CoreAudio {

enum class Scope { Output, Input };
enum class Property { Volume, Mute };

struct AudioObject
{
    // Never 0: 0 stands for "no device".
    quint32 id = 0;
    // Absent when the device's name or identifier could not be read.
    std::optional<QString> name;
    std::optional<QString> uid;
    bool hasOutputStreams = false;
    bool hasInputStreams = false;
};

// Main thread. Every call returns within the backend's time-out; a server that does not answer
// counts as a failure.
class AudioHardware
{
public:
    virtual ~AudioHardware() = default;

    // nullopt when the list could not be read.
    virtual std::optional<QList<AudioObject>> devices() = 0;
    virtual bool hasProperty(quint32 id, Property property, Scope scope) = 0;
    // nullopt when the question itself failed.
    virtual std::optional<bool> isPropertySettable(quint32 id, Property property, Scope scope) = 0;
    // 0 to 1 (more when the server amplifies); nullopt on failure.
    virtual std::optional<float> volume(quint32 id, Scope scope) = 0;
    virtual bool setVolume(quint32 id, Scope scope, float volume) = 0;
    virtual bool setMute(quint32 id, Scope scope, bool muted) = 0;
    // The default device of the direction.
    virtual bool setDefaultDevice(Scope scope, quint32 id) = 0;
};

// The process's sound server.
AudioHardware &systemAudioHardware();

} // namespace CoreAudio
