// The libpulse backend against a private daemon with null sinks.
#include "PulseDaemonFixture.h"

#include "Platform/CoreAudio/PulseAudioHardware.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using CoreAudio::AudioObject;
using CoreAudio::Property;
using CoreAudio::PulseAudioHardware;
using CoreAudio::Scope;

namespace {

// Compares the identifier and not the shown name. A device whose identifier could not be read does
// not match.
std::optional<AudioObject> named(const QList<AudioObject> &devices, const QString &uid)
{
    for (const AudioObject &device : devices) {
        if (device.uid == uid)
            return device;
    }
    return std::nullopt;
}

PulseDaemon &daemon()
{
    return PulseEnvironment::daemon();
}

} // namespace

TEST(PulseAudioHardware, listsSinksAndSourcesWithIdsOfTheirOwnDirection)
{
    PulseAudioHardware hardware;
    const auto devices = hardware.devices();
    ASSERT_TRUE(devices);
    const auto sinkA = named(*devices, QStringLiteral("speakerA"));
    const auto monitorA = named(*devices, QStringLiteral("speakerA.monitor"));
    ASSERT_TRUE(sinkA && monitorA);
    // The first sink and the first source both have index 0 on the server; neither id is 0 and
    // they differ.
    EXPECT_NE(sinkA->id, 0u);
    EXPECT_NE(monitorA->id, 0u);
    EXPECT_NE(sinkA->id, monitorA->id);
    EXPECT_EQ(sinkA->id, PulseAudioHardware::sinkID(0));
    EXPECT_EQ(monitorA->id, PulseAudioHardware::sourceID(0));
    // The name comes from the server's description, while the identifier used for the search is
    // the sink's own name.
    EXPECT_EQ(sinkA->name, QStringLiteral("Speaker_A"));
    EXPECT_TRUE(sinkA->hasOutputStreams && !sinkA->hasInputStreams);
    EXPECT_TRUE(monitorA->hasInputStreams && !monitorA->hasOutputStreams);
    // A sink has no volume in the input direction, a source none in the output direction.
    EXPECT_TRUE(hardware.hasProperty(sinkA->id, Property::Volume, Scope::Output));
    // Refused by the id's range alone, without a question to the server.
    EXPECT_FALSE(hardware.hasProperty(sinkA->id, Property::Volume, Scope::Input));
    EXPECT_FALSE(hardware.hasProperty(monitorA->id, Property::Mute, Scope::Output));
    // This id lies in the sink range, so here the server has to say that there is no sink 77.
    EXPECT_FALSE(hardware.hasProperty(PulseAudioHardware::sinkID(77), Property::Volume, Scope::Output));
}

TEST(PulseAudioHardware, volumeMuteAndDefaultReachTheServer)
{
    PulseAudioHardware hardware;
    const auto devices = hardware.devices();
    ASSERT_TRUE(devices);
    const quint32 sinkB = named(*devices, QStringLiteral("speakerB"))->id;
    const quint32 monitorB = named(*devices, QStringLiteral("speakerB.monitor"))->id;

    ASSERT_TRUE(hardware.setVolume(sinkB, Scope::Output, 0.4f));
    // The tolerance allows for the server's steps: 0.4 is stored as 26214 of 65536, slightly below
    // 0.4.
    EXPECT_NEAR(*hardware.volume(sinkB, Scope::Output), 0.4, 0.001);
    EXPECT_TRUE(
        daemon().pactl({QStringLiteral("get-sink-volume"), QStringLiteral("speakerB")}).contains(u"40%"));
    ASSERT_TRUE(hardware.setMute(sinkB, Scope::Output, true));
    // Asked through pactl, so the check does not rest on the backend's own reading.
    EXPECT_EQ(daemon().pactl({QStringLiteral("get-sink-mute"), QStringLiteral("speakerB")}), u"Mute: yes");
    // Switching back tests the other direction and leaves the sink audible again.
    ASSERT_TRUE(hardware.setMute(sinkB, Scope::Output, false));
    EXPECT_EQ(daemon().pactl({QStringLiteral("get-sink-mute"), QStringLiteral("speakerB")}), u"Mute: no");

    ASSERT_TRUE(hardware.setDefaultDevice(Scope::Output, sinkB));
    EXPECT_EQ(daemon().defaultSink(), u"speakerB");
    ASSERT_TRUE(hardware.setDefaultDevice(Scope::Input, monitorB));
    EXPECT_EQ(daemon().defaultSource(), u"speakerB.monitor");
    // A source is no output device.
    EXPECT_FALSE(hardware.setDefaultDevice(Scope::Output, monitorB));
    // The refused call must leave the default set above in place.
    EXPECT_EQ(daemon().defaultSink(), u"speakerB");
}

TEST(PulseAudioHardware, aServerThatStopsAnsweringTimesOutAndFails)
{
    PulseAudioHardware hardware(1000ms, {}, 1500ms);
    // Connects while the server still answers, so the time-out below happens while waiting for a
    // reply and not while connecting.
    const auto devices = hardware.devices();
    ASSERT_TRUE(devices);
    const quint32 sinkA = named(*devices, QStringLiteral("speakerA"))->id;

    daemon().pause();
    QElapsedTimer took;
    took.start();
    const auto volume = hardware.volume(sinkA, Scope::Output);
    // restart() returns the time so far and begins anew, so `later` covers only the two calls that
    // follow.
    const qint64 first = took.restart();
    // Within the back-off the next calls fail at once instead of waiting again.
    const bool set = hardware.setVolume(sinkA, Scope::Output, 0.7f);
    const auto listed = hardware.devices();
    const qint64 later = took.elapsed();
    // Resumed before the checks, so none of them can end the test with the daemon still paused.
    daemon().resume();

    EXPECT_FALSE(volume);
    EXPECT_FALSE(set);
    EXPECT_FALSE(listed);
    // The first call must have waited for about its 1000 ms; the wide upper limit allows for a
    // slow machine. The next two together stay below 500 ms, which is possible only if neither
    // waited for a time-out of its own.
    EXPECT_GE(first, 900);
    EXPECT_LT(first, 3000);
    EXPECT_LT(later, 500);
    // The daemon answers again, but the 1500 ms back-off is still running, so the call fails
    // without asking it.
    EXPECT_FALSE(hardware.volume(sinkA, Scope::Output));

    // After the back-off a call connects afresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hardware.volume(sinkA, Scope::Output).has_value(); }, 20000));
}

TEST(PulseAudioHardware, noServerFailsEveryCall)
{
    // Nothing listens at this path, so no connection is ever made.
    PulseAudioHardware hardware(300ms, QStringLiteral("unix:/nonexistent/native"));
    EXPECT_FALSE(hardware.devices());
    // A valid sink id, so the failure comes from the missing server and not from the range check.
    EXPECT_FALSE(hardware.setDefaultDevice(Scope::Output, PulseAudioHardware::sinkID(0)));
}
