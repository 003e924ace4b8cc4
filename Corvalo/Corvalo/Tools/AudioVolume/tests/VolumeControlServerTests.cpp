// The volume controls and the default-device helpers against a real sound server with null sinks.
#include "PulseDaemonFixture.h"

#include "Corvalo/Tools/AudioVolume/ERAudioDefaults.h"
#include "Corvalo/Tools/AudioVolume/ERInputVolumeControl.h"
#include "Corvalo/Tools/AudioVolume/EROutputVolumeControl.h"
#include "Platform/CoreAudio/PulseAudioHardware.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

PulseDaemon &daemon()
{
    return PulseEnvironment::daemon();
}

// Asks the server through its own command line tool, so the result does not depend on the code
// under test.
QString sinkVolume(const QString &sink)
{
    return daemon().pactl({u"get-sink-volume"_s, sink});
}
QString sinkMute(const QString &sink)
{
    return daemon().pactl({u"get-sink-mute"_s, sink});
}

} // namespace

// One control goes through volume, mute, volume again and an out-of-range value; each step relies
// on the state left by the one before.
TEST(VolumeControlOnTheServer, muteKeepsTheVolumeAndAVolumeUnmutes)
{
    CoreAudio::PulseAudioHardware audio;
    EROutputVolumeControl output(audio);
    ASSERT_TRUE(output.selectOutputDeviceUID(u"speakerA"_s));
    output.setOutputDeviceVolume(0.4f);
    ASSERT_NEAR(output.getOutputDeviceVolume(), 0.4, 0.001);

    // 0.003 is below the mute limit of 0.005, so only the mute is written and the server still
    // reports 40%.
    output.setOutputDeviceVolume(0.003f);
    EXPECT_EQ(sinkMute(u"speakerA"_s), u"Mute: yes");
    EXPECT_TRUE(sinkVolume(u"speakerA"_s).contains(u"40%"));
    // Reading ignores the mute: a muted device gives its kept volume, not 0.
    EXPECT_NEAR(output.getOutputDeviceVolume(), 0.4, 0.001);

    output.setOutputDeviceVolume(0.5f);
    EXPECT_EQ(sinkMute(u"speakerA"_s), u"Mute: no");
    EXPECT_TRUE(sinkVolume(u"speakerA"_s).contains(u"50%"));

    // Limited to 1 before it is sent, so the server is never asked for 170%.
    output.setOutputDeviceVolume(1.7f);
    EXPECT_TRUE(sinkVolume(u"speakerA"_s).contains(u"100%"));
    EXPECT_FLOAT_EQ(output.getOutputDeviceVolume(), 1.0f);
}

TEST(VolumeControlOnTheServer, theInputControlActsOnSources)
{
    CoreAudio::PulseAudioHardware audio;
    ERInputVolumeControl input(audio);
    ASSERT_TRUE(input.selectInputDeviceUID(u"micFeed.monitor"_s));
    input.setInputDeviceVolume(0.3f);
    EXPECT_TRUE(daemon().pactl({u"get-source-volume"_s, u"micFeed.monitor"_s}).contains(u"30%"));
    EXPECT_NEAR(input.getInputDeviceVolume(), 0.3, 0.001);
    // A sink selected in the input control has no input volume.
    ASSERT_TRUE(input.selectInputDeviceUID(u"speakerB"_s));
    EXPECT_FLOAT_EQ(input.getInputDeviceVolume(), 0.0f);
}

TEST(VolumeControlOnTheServer, defaultsFollowTheUID)
{
    CoreAudio::PulseAudioHardware audio;
    const quint32 sinkB = audioDeviceIDForUID(u"speakerB"_s, 2, audio);
    ASSERT_NE(sinkB, 0u);
    setDefaultAudioDevice(sinkB, 2, audio);
    EXPECT_EQ(daemon().defaultSink(), u"speakerB");
    // As an input, the exact name is the monitor's; the sink itself is no input.
    const quint32 monitor = audioDeviceIDForUID(u"speakerA.monitor"_s, 1, audio);
    setDefaultAudioDevice(monitor, 1, audio);
    EXPECT_EQ(daemon().defaultSource(), u"speakerA.monitor");
    // The lookup gives 0 for an unknown name and the setter ignores 0, so the two can be chained
    // without a check and the default stays.
    setDefaultAudioDevice(audioDeviceIDForUID(u"nothing"_s, 2, audio), 2, audio);
    EXPECT_EQ(daemon().defaultSink(), u"speakerB");
}

TEST(VolumeControlOnTheServer, aSilentServerMakesTheCallsFailInTime)
{
    CoreAudio::PulseAudioHardware audio(250ms, {}, 0ms);
    EROutputVolumeControl output(audio);
    // Must come before the pause: the control took its device list at construction, and the
    // selection needs no further answer from the server.
    ASSERT_TRUE(output.selectOutputDeviceUID(u"speakerA"_s));
    // Leaves a known volume to compare with after the pause.
    output.setOutputDeviceVolume(0.6f);
    // While the server is paused, the read gives 0, the set is dropped and the lookup gives 0. The
    // test could not get past these calls if they waited for the server to resume.
    daemon().pause();
    const float read = output.getOutputDeviceVolume();
    output.setOutputDeviceVolume(0.2f);
    EXPECT_EQ(audioDeviceIDForUID(u"speakerA"_s, 2, audio), 0u);
    daemon().resume();
    EXPECT_FLOAT_EQ(read, 0.0f);
    // Still 0.6: the 0.2 sent during the pause was not applied late.
    EXPECT_NEAR(output.getOutputDeviceVolume(), 0.6, 0.001);
}
