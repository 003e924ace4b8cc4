// Finding a device by its UID and making it the default, over a sound system in memory.
#include "FakeAudioHardware.h"
#include "LogCapture.h"

#include "Corvalo/Tools/AudioVolume/ERAudioDefaults.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CoreAudio::Scope;

namespace {

// A sink and its monitor, whose UID begins with the sink's, plus a microphone and a headset. The
// first two make a search by piece ambiguous unless the kind or the exact name decides.
FakeAudioHardware makeSystem()
{
    FakeAudioHardware audio;
    audio.add(0x1000000, u"Speakers"_s, u"alsa_output.pci.analog-stereo"_s, Scope::Output);
    audio.add(0x2000000, u"Monitor of Speakers"_s, u"alsa_output.pci.analog-stereo.monitor"_s, Scope::Input);
    audio.add(0x2000001, u"Microphone"_s, u"alsa_input.usb-mic"_s, Scope::Input);
    audio.add(0x1000001, u"Headset"_s, u"bluez_sink.headset"_s, Scope::Output);
    return audio;
}

} // namespace

TEST(audioDeviceIDForUID, findsByKindExactNameFirst)
{
    FakeAudioHardware audio = makeSystem();
    struct Case
    {
        QString uid;
        int kind;
        quint32 expected;
    };
    // Kind 7 is unknown and so filters nothing, which is why it still finds the headset. Kind 3
    // looks among the devices with output streams, as kind 2 does. An empty text gives 0 for
    // either direction, although every UID contains it.
    const Case cases[] = {
        {u"alsa_output.pci.analog-stereo"_s, 2, 0x1000000},
        // The sink's name is a piece of its monitor's: as an input the monitor is the match.
        {u"alsa_output.pci.analog-stereo"_s, 1, 0x2000000},
        {u"alsa_output.pci.analog-stereo.monitor"_s, 1, 0x2000000},
        {u"usb-mic"_s, 1, 0x2000001},
        // A piece of an input-only device's UID names no output device.
        {u"usb-mic"_s, 2, 0},
        {u"headset"_s, 3, 0x1000001},
        {u"headset"_s, 7, 0x1000001},
        {u"nothing"_s, 2, 0},
        {QString(), 2, 0},
        {QString(), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.uid + u" kind "_s + QString::number(c.kind)).toStdString());
        EXPECT_EQ(audioDeviceIDForUID(c.uid, c.kind, audio), c.expected);
    }
}

TEST(audioDeviceIDForUID, theExactNameWinsOverAnEarlierPiece)
{
    FakeAudioHardware audio;
    // Both devices are inputs and the monitor comes first, so neither the kind nor the order can
    // pick the right one. A search by piece alone would return 0x2000000.
    audio.add(0x2000000, u"Monitor of A"_s, u"speakerA.monitor"_s, Scope::Input);
    audio.add(0x2000001, u"A as input"_s, u"speakerA"_s, Scope::Input);
    EXPECT_EQ(audioDeviceIDForUID(u"speakerA"_s, 1, audio), 0x2000001u);
}

TEST(audioDeviceIDForUID, looksAtTheFirst64DevicesOnly)
{
    FakeAudioHardware audio;
    // Fills ids 0x1000000 to 0x100003f, exactly 64 devices. dummy63 is the last one considered,
    // and the device added next is the 65th.
    for (quint32 i = 0; i < 64; ++i)
        audio.add(0x1000000 + i, u"dummy"_s, u"dummy%1"_s.arg(i), Scope::Output);
    audio.add(0x1000040, u"late"_s, u"late"_s, Scope::Output);
    EXPECT_EQ(audioDeviceIDForUID(u"dummy63"_s, 2, audio), 0x100003fu);
    EXPECT_EQ(audioDeviceIDForUID(u"late"_s, 2, audio), 0u);
    // With no device list the result is 0, even for a UID that was within reach before.
    audio.listFails = true;
    EXPECT_EQ(audioDeviceIDForUID(u"dummy1"_s, 2, audio), 0u);
}

TEST(setDefaultAudioDevice, setsTheDefaultOfTheKind)
{
    FakeAudioHardware audio = makeSystem();
    LogCapture log;
    setDefaultAudioDevice(0x1000001, 2, audio);
    setDefaultAudioDevice(0x2000001, 1, audio);
    // An id of 0 and the unknown kind 9 must reach neither the hardware nor the log. The exact
    // comparisons below would show an extra call or line.
    setDefaultAudioDevice(0, 2, audio);
    setDefaultAudioDevice(0x1000000, 9, audio);
    setDefaultAudioDevice(0x1000000, 3, audio);
    EXPECT_EQ(audio.calls, (QStringList{u"setDefault output 0x1000001"_s, u"setDefault input 0x2000001"_s}));
    EXPECT_EQ(audio.defaults.value(int(Scope::Output)), 0x1000001u);
    EXPECT_EQ(audio.defaults.value(int(Scope::Input)), 0x2000001u);
    // The alert device has no counterpart: only a log line.
    EXPECT_EQ(log.messages(),
              QStringList{u"The sound server has no default device for alerts; 0x1000000 not set"_s});
}
