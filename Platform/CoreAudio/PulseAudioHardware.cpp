/*
 * Turns libpulse's asynchronous requests into blocking calls with a deadline. Each device call
 * hands a request to run(), which connects if needed, starts it and turns the main loop until a
 * callback sets a flag. Results are written through pointers into the waiting stack frames, so a
 * request that does not finish costs the connection: no late answer may reach a frame that is
 * gone. The loop, the context and the back-off time are shared by all calls without a lock, which
 * is why one thread must make them.
 */
#include "Platform/CoreAudio/PulseAudioHardware.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace CoreAudio {

namespace {

// The top byte of an id gives the direction and the lower 24 bits the server's index: sink 5 is
// 0x01000005, source 5 is 0x02000005. The base also keeps index 0 from becoming id 0.
constexpr quint32 kSinkBase = 0x01000000;
constexpr quint32 kSourceBase = 0x02000000;
constexpr quint32 kIndexMask = 0x00ffffff;

bool isSink(quint32 id)
{
    return (id & ~kIndexMask) == kSinkBase;
}
bool isSource(quint32 id)
{
    return (id & ~kIndexMask) == kSourceBase;
}
quint32 indexOf(quint32 id)
{
    return id & kIndexMask;
}
// Sinks and sources are numbered separately on the server, so without this check source 3
// (0x02000003) asked for as output would reach sink 3.
bool inScope(quint32 id, Scope scope)
{
    return scope == Scope::Output ? isSink(id) : isSource(id);
}

// What a list callback writes to. `done` is filled in only when the request starts, because the
// flag lives in run().
struct Listing
{
    QList<AudioObject> *devices;
    bool *done;
    bool ok = true;
};

// libpulse calls this once per device with eol 0, then a last time with eol above 0 at the end of
// the list or below 0 on an error. In that last call `info` holds no device and must not be read.
template<class Info> void appendListed(const Info *info, int eol, Listing *job, bool output)
{
    if (eol != 0) {
        // An error also counts as done, so the wait ends at once; `ok` then tells devices() to
        // discard the list.
        job->ok = job->ok && eol > 0;
        *job->done = true;
        return;
    }
    AudioObject object;
    object.id = output ? PulseAudioHardware::sinkID(info->index) : PulseAudioHardware::sourceID(info->index);
    if (info->description)
        object.name = QString::fromUtf8(info->description);
    if (info->name)
        object.uid = QString::fromUtf8(info->name);
    object.hasOutputStreams = output;
    object.hasInputStreams = !output;
    job->devices->append(object);
}

void sinkListed(pa_context *, const pa_sink_info *info, int eol, void *job)
{
    appendListed(info, eol, static_cast<Listing *>(job), true);
}

void sourceListed(pa_context *, const pa_source_info *info, int eol, void *job)
{
    appendListed(info, eol, static_cast<Listing *>(job), false);
}

struct Lookup
{
    std::optional<PulseAudioHardware::DeviceState> *state;
    bool *done;
};

// A device that exists brings one call with its record and then the end call. An unknown index
// brings only the end call, so `state` stays empty although the request itself was answered.
template<class Info> void keepState(const Info *info, int eol, Lookup *job)
{
    if (eol != 0) {
        *job->done = true;
        return;
    }
    PulseAudioHardware::DeviceState state;
    state.name = QString::fromUtf8(info->name);
    // Kept for setVolume, which has to send one level per channel.
    state.channels = info->volume.channels;
    // The server keeps 1/65536 steps; rounded to 1/10000, 37 % reads as 0.37 and not as 0.36999.
    state.volume = float(std::round(double(pa_cvolume_avg(&info->volume)) / PA_VOLUME_NORM * 10000) / 10000);
    *job->state = state;
}

void sinkFound(pa_context *, const pa_sink_info *info, int eol, void *job)
{
    keepState(info, eol, static_cast<Lookup *>(job));
}

void sourceFound(pa_context *, const pa_source_info *info, int eol, void *job)
{
    keepState(info, eol, static_cast<Lookup *>(job));
}

struct Outcome
{
    bool *done;
    bool success = false;
};

void finished(pa_context *, int success, void *job)
{
    auto *outcome = static_cast<Outcome *>(job);
    // An answer may be a refusal, so this is kept apart from `done`.
    outcome->success = success != 0;
    *outcome->done = true;
}

} // namespace

PulseAudioHardware::PulseAudioHardware(std::chrono::milliseconds timeout, QString server,
                                       std::chrono::milliseconds backOff)
    : m_timeout(timeout), m_backOff(backOff), m_server(std::move(server))
{}

PulseAudioHardware::~PulseAudioHardware()
{
    // The context uses the loop's API, so it must go before the loop is freed.
    dropConnection();
    if (m_loop)
        pa_mainloop_free(m_loop);
}

quint32 PulseAudioHardware::sinkID(quint32 index)
{
    return kSinkBase | (index & kIndexMask);
}
quint32 PulseAudioHardware::sourceID(quint32 index)
{
    return kSourceBase | (index & kIndexMask);
}

// Asks `done` before looking at the clock, so an answer that came in just at the deadline still
// counts.
bool PulseAudioHardware::iterateUntil(const std::function<bool()> &done, Clock::time_point deadline)
{
    while (!done()) {
        // The poll takes an int of microseconds, so more than about 2147 seconds is cut to
        // INT_MAX; the loop then simply goes round again.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // Each poll waits at most until the deadline, so a silent server cannot hold the thread longer.
        if (pa_mainloop_prepare(m_loop, int(std::min<qint64>(left.count(), INT_MAX))) < 0 ||
            pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
            return false;
    }
    return true;
}

bool PulseAudioHardware::connectBy(Clock::time_point deadline)
{
    // A ready context is reused, so most calls pay nothing for connecting.
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return true;
    // A context that has failed cannot be connected again, so a new one replaces it. The loop is
    // kept.
    dropConnection();
    if (!m_loop)
        m_loop = pa_mainloop_new();
    if (!m_loop)
        return false;
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Corvalo");
    if (!m_context)
        return false;
    const QByteArray server = m_server.toUtf8();
    // Without autospawn, a missing server is a failure and libpulse does not start one.
    if (pa_context_connect(m_context, m_server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropConnection();
        return false;
    }
    // Waits for ready or for a failed or closed context. Waiting for ready alone would use up the
    // whole time-out when the server refuses at once.
    const bool settled = iterateUntil(
        [this] {
            return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) ||
                   pa_context_get_state(m_context) == PA_CONTEXT_READY;
        },
        deadline);
    // Settled may also mean failed, hence the second look at the state.
    if (!settled || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        dropConnection();
        return false;
    }
    return true;
}

bool PulseAudioHardware::run(const Start &start)
{
    const auto now = Clock::now();
    if (now < m_silentUntil)
        return false;
    // Connecting and the request share this deadline: with 1500 ms, a connection that takes 400 ms
    // leaves 1100 ms for the answer.
    const auto deadline = now + m_timeout;
    if (!connectBy(deadline)) {
        // Only a used-up deadline starts the back-off. A connection refused early cost no waiting,
        // so the next call may try again immediately.
        if (Clock::now() >= deadline)
            m_silentUntil = Clock::now() + m_backOff;
        return false;
    }
    bool done = false;
    pa_operation *operation = start(m_context, &done);
    if (!operation) {
        dropConnection();
        return false;
    }
    // The last two conditions end the wait when no callback will come any more, such as after a
    // lost connection. Only `done` counts as success below.
    const bool ended = iterateUntil(
        [&] {
            return done || pa_operation_get_state(operation) != PA_OPERATION_RUNNING ||
                   pa_context_get_state(m_context) != PA_CONTEXT_READY;
        },
        deadline);
    if (!ended || !done)
        pa_operation_cancel(operation);
    // Gives back this side's reference in every case; cancelling does not do that.
    pa_operation_unref(operation);
    if (!ended || !done) {
        // The callbacks point into this frame; no answer may arrive for them later.
        dropConnection();
        if (Clock::now() >= deadline)
            m_silentUntil = Clock::now() + m_backOff;
        return false;
    }
    return true;
}

void PulseAudioHardware::dropConnection()
{
    if (!m_context)
        return;
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

// Two requests fill the same list, sinks first. If either fails the whole list is discarded, so
// callers do not take half of the devices for all of them.
std::optional<QList<AudioObject>> PulseAudioHardware::devices()
{
    QList<AudioObject> devices;
    Listing sinks{&devices, nullptr};
    if (!run([&](pa_context *context, bool *done) {
            sinks.done = done;
            return pa_context_get_sink_info_list(context, sinkListed, &sinks);
        }) ||
        !sinks.ok)
        return std::nullopt;
    Listing sources{&devices, nullptr};
    if (!run([&](pa_context *context, bool *done) {
            sources.done = done;
            return pa_context_get_source_info_list(context, sourceListed, &sources);
        }) ||
        !sources.ok)
        return std::nullopt;
    return devices;
}

std::optional<PulseAudioHardware::DeviceState> PulseAudioHardware::deviceState(quint32 id, Scope scope)
{
    if (!inScope(id, scope))
        return std::nullopt;
    std::optional<DeviceState> state;
    Lookup lookup{&state, nullptr};
    const bool answered = run([&](pa_context *context, bool *done) {
        lookup.done = done;
        return scope == Scope::Output
                   ? pa_context_get_sink_info_by_index(context, indexOf(id), sinkFound, &lookup)
                   : pa_context_get_source_info_by_index(context, indexOf(id), sourceFound, &lookup);
    });
    // Empty both when the request failed and when the server knows no such device; callers cannot
    // tell the two apart.
    return answered ? state : std::nullopt;
}

// Every sink and source of the server has a volume and a mute switch, both settable.
bool PulseAudioHardware::hasProperty(quint32 id, Property, Scope scope)
{
    return deviceState(id, scope).has_value();
}

std::optional<bool> PulseAudioHardware::isPropertySettable(quint32 id, Property, Scope scope)
{
    if (!deviceState(id, scope))
        return std::nullopt;
    return true;
}

std::optional<float> PulseAudioHardware::volume(quint32 id, Scope scope)
{
    const auto state = deviceState(id, scope);
    if (!state)
        return std::nullopt;
    return state->volume;
}

bool PulseAudioHardware::setVolume(quint32 id, Scope scope, float volume)
{
    // Read first for the channel count, which also rules out an unknown device.
    const auto state = deviceState(id, scope);
    if (!state || state->channels <= 0)
        return false;
    pa_cvolume levels;
    // Sets all channels to the same level, so a left-right balance is lost. PA_VOLUME_NORM is
    // 65536: 0.4 becomes 26214, which is 0.39999 when divided back and which keepState rounds to
    // 0.4.
    pa_cvolume_set(&levels, unsigned(state->channels),
                   pa_volume_t(std::lround(volume * float(PA_VOLUME_NORM))));
    Outcome outcome{nullptr};
    // Both parts are needed: run() says that the server answered, `success` that it agreed.
    return run([&](pa_context *context, bool *done) {
               outcome.done = done;
               return scope == Scope::Output
                          ? pa_context_set_sink_volume_by_index(context, indexOf(id), &levels, finished,
                                                                &outcome)
                          : pa_context_set_source_volume_by_index(context, indexOf(id), &levels, finished,
                                                                  &outcome);
           }) &&
           outcome.success;
}

bool PulseAudioHardware::setMute(quint32 id, Scope scope, bool muted)
{
    // No channel count is needed here, so the device is not read first; for an unknown index the
    // server's refusal gives false.
    if (!inScope(id, scope))
        return false;
    Outcome outcome{nullptr};
    return run([&](pa_context *context, bool *done) {
               outcome.done = done;
               return scope == Scope::Output
                          ? pa_context_set_sink_mute_by_index(context, indexOf(id), muted, finished, &outcome)
                          : pa_context_set_source_mute_by_index(context, indexOf(id), muted, finished,
                                                                &outcome);
           }) &&
           outcome.success;
}

bool PulseAudioHardware::setDefaultDevice(Scope scope, quint32 id)
{
    const auto state = deviceState(id, scope);
    if (!state)
        return false;
    // The server takes its default device by name and not by index, hence the lookup above.
    const QByteArray name = state->name.toUtf8();
    Outcome outcome{nullptr};
    return run([&](pa_context *context, bool *done) {
               outcome.done = done;
               return scope == Scope::Output
                          ? pa_context_set_default_sink(context, name.constData(), finished, &outcome)
                          : pa_context_set_default_source(context, name.constData(), finished, &outcome);
           }) &&
           outcome.success;
}

AudioHardware &systemAudioHardware()
{
    // Made on first use with the default time-outs and server, and shared by all callers, so they
    // also share its back-off.
    static PulseAudioHardware hardware;
    return hardware;
}

} // namespace CoreAudio
