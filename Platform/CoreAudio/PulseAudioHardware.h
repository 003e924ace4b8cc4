// The sound server reached through libpulse (PulseAudio, or PipeWire's pulse server).
#pragma once

#include "Platform/CoreAudio/AudioHardware.h"

#include <chrono>
#include <functional>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace CoreAudio {

// Main thread (the thread that made it). Synthetic ids: sinks and sources have ranges of their
// own, so that PulseAudio's index 0 is a device like any other. A device's UID is its sink or
// source name, its name the description.
class PulseAudioHardware : public AudioHardware
{
public:
    // An empty server means libpulse's default (PULSE_SERVER, then the user's runtime folder).
    // After a call timed out, every call fails at once for the back-off, so that a run of calls
    // (a slider being dragged) does not wait for a silent server again and again.
    explicit PulseAudioHardware(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500),
                                QString server = {},
                                std::chrono::milliseconds backOff = std::chrono::milliseconds(3000));
    ~PulseAudioHardware() override;
    PulseAudioHardware(const PulseAudioHardware &) = delete;
    PulseAudioHardware &operator=(const PulseAudioHardware &) = delete;

    std::optional<QList<AudioObject>> devices() override;
    bool hasProperty(quint32 id, Property property, Scope scope) override;
    std::optional<bool> isPropertySettable(quint32 id, Property property, Scope scope) override;
    std::optional<float> volume(quint32 id, Scope scope) override;
    bool setVolume(quint32 id, Scope scope, float volume) override;
    bool setMute(quint32 id, Scope scope, bool muted) override;
    bool setDefaultDevice(Scope scope, quint32 id) override;

    static quint32 sinkID(quint32 index);
    static quint32 sourceID(quint32 index);

    // What one device looked like to the server.
    struct DeviceState
    {
        QString name;
        int channels = 0;
        float volume = 0;
    };

private:
    using Clock = std::chrono::steady_clock;
    // Starts an operation whose callbacks set *done; false when it could not start.
    using Start = std::function<pa_operation *(pa_context *, bool *done)>;

    bool connectBy(Clock::time_point deadline);
    // Runs one operation to its end; a time-out or a broken connection drops the connection.
    bool run(const Start &start);
    bool iterateUntil(const std::function<bool()> &finished, Clock::time_point deadline);
    void dropConnection();
    std::optional<DeviceState> deviceState(quint32 id, Scope scope);

    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_backOff;
    Clock::time_point m_silentUntil;
    QString m_server;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

} // namespace CoreAudio
