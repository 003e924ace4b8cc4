// The volume controls over a sound system in memory: the failure branches and their log lines.
#include "FakeAudioHardware.h"
#include "LogCapture.h"

#include "Corvalo/Tools/AudioVolume/ERInputVolumeControl.h"
#include "Corvalo/Tools/AudioVolume/EROutputVolumeControl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CoreAudio::Scope;

namespace {

constexpr quint32 kSpeaker = 0x1000000;
constexpr quint32 kMic = 0x2000001;

// One output-only and one input-only device, so using a device in the wrong direction can be
// tested with either control.
struct Fixture
{
    Fixture()
    {
        audio.add(kSpeaker, u"Speaker"_s, u"speaker"_s, Scope::Output);
        audio.add(kMic, u"Microphone"_s, u"mic"_s, Scope::Input);
    }
    FakeAudioHardware audio;
};

} // namespace

TEST(ERVolumeControl, listsEveryReadableDeviceOfBothDirections)
{
    Fixture f;
    f.audio.add(0x1000002, u"Unnamed"_s, u"x"_s, Scope::Output);
    // The device is added whole and then loses its name, as if the name could not be read; the
    // next one loses its UID the same way. Either loss keeps a device off the list.
    f.audio.device(0x1000002).object.name.reset();
    f.audio.add(0x1000003, u"No UID"_s, u"y"_s, Scope::Output);
    f.audio.device(0x1000003).object.uid.reset();
    EROutputVolumeControl output(f.audio);
    // The order matters too: the list keeps that of the system.
    const QList<ERAudioDevice> expected{ERAudioDevice(u"Speaker"_s, u"speaker"_s, kSpeaker),
                                        ERAudioDevice(u"Microphone"_s, u"mic"_s, kMic)};
    EXPECT_EQ(output.deviceList(), expected);
    EXPECT_FALSE(output.selectedDevice());
    // The output control holds input-only devices too, and selects them.
    EXPECT_TRUE(output.selectOutputDeviceUID(u"mic"_s));
    EXPECT_EQ(output.selectedDevice()->deviceID(), kMic);

    f.audio.listFails = true;
    // Needs a new control, because the list is read at construction and the first control would
    // still hold its own. A failed listing gives an empty list.
    EXPECT_TRUE(ERInputVolumeControl(f.audio).deviceList().isEmpty());
}

TEST(ERVolumeControl, aFailedSelectionKeepsThePreviousOne)
{
    Fixture f;
    ERInputVolumeControl input(f.audio);
    EXPECT_TRUE(input.selectInputDeviceID(kMic));
    EXPECT_FALSE(input.selectInputDeviceUID(u"gone"_s));
    // Selection compares whole UIDs, so an empty text matches neither device.
    EXPECT_FALSE(input.selectInputDeviceUID(QString()));
    EXPECT_FALSE(input.selectInputDeviceID(0x1234));
    EXPECT_EQ(input.selectedDevice()->deviceUID(), u"mic"_s);
    // The input control also accepts the output-only speaker; the direction plays no part in
    // selecting.
    EXPECT_TRUE(input.selectInputDeviceID(kSpeaker));
    EXPECT_EQ(input.selectedDevice()->deviceUID(), u"speaker"_s);
}

TEST(ERVolumeControl, readingTheVolume)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeAudioHardware &, ERInputVolumeControl &)> arrange;
        float expected;
        QString logged;
    };
    // Runs through the exits of the read in the order the code reaches them: no selection, id 0,
    // no volume property, a failed read, then a volume with and without limiting. Only the first
    // gives -1; the other failures give 0, and id 0 does so without a log line.
    const Case cases[] = {
        {"nothing selected", [](FakeAudioHardware &, ERInputVolumeControl &) {}, -1.0f,
         u"Error - No Audio Input Device is selected"_s},
        {"a device id of 0",
         [](FakeAudioHardware &, ERInputVolumeControl &c) {
             // Set directly, because neither device in the list has an id of 0.
             c.setSelectedDevice(ERAudioDevice(u"z"_s, u"z"_s, 0));
         },
         0.0f, QString()},
        {"no volume in this direction",
         [](FakeAudioHardware &, ERInputVolumeControl &c) { c.selectInputDeviceID(kSpeaker); }, 0.0f,
         u"No volume control for device 0x1000000"_s},
        {"the read fails",
         [](FakeAudioHardware &a, ERInputVolumeControl &c) {
             // The device still has a volume property, so the code gets past that check and fails
             // at the read itself.
             a.side(kMic, Scope::Input).readFails = true;
             c.selectInputDeviceID(kMic);
         },
         0.0f, u"Unable to read volume for device 0x2000001"_s},
        {"a volume above 1 is cut",
         [](FakeAudioHardware &a, ERInputVolumeControl &c) {
             a.side(kMic, Scope::Input).volume = 1.5f;
             c.selectInputDeviceID(kMic);
         },
         1.0f, QString()},
        {"the volume",
         [](FakeAudioHardware &a, ERInputVolumeControl &c) {
             a.side(kMic, Scope::Input).volume = 0.62f;
             c.selectInputDeviceID(kMic);
         },
         0.62f, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        ERInputVolumeControl input(f.audio);
        c.arrange(f.audio, input);
        // Created after the arranging, so the messages compared are those of the read.
        LogCapture log;
        EXPECT_FLOAT_EQ(input.getInputDeviceVolume(), c.expected);
        EXPECT_EQ(log.messages(), c.logged.isEmpty() ? QStringList() : QStringList{c.logged});
    }
    // The line for a missing selection depends on the direction, so the output control needs its
    // own check.
    Fixture f;
    EROutputVolumeControl output(f.audio);
    LogCapture log;
    EXPECT_FLOAT_EQ(output.getOutputDeviceVolume(), -1.0f);
    EXPECT_EQ(log.messages(), QStringList{u"Error - No Audio Output Device is selected"_s});
}

TEST(ERVolumeControl, settingTheVolume)
{
    using Side = FakeAudioHardware::Side;
    // Each case checks the log, the calls in order and the state left behind. A volumeAfter of
    // 0.25 is the level the device starts with, so it means that no new volume was stored.
    struct Case
    {
        const char *what;
        std::function<void(Side &)> arrange;
        float value;
        QStringList logged;
        QStringList calls;
        float volumeAfter;
        bool mutedAfter;
    };
    const auto none = [](Side &) {};
    // The near-zero cases go through the mute property, the others through the volume. A fixed
    // mute and a failed settable query both log two lines, since the first message does not end
    // the call. A missing mute logs only one, as the first message needs the property to exist. In
    // these three cases the call list is empty: the volume is not set to 0 in place of the mute.
    const Case cases[] = {
        {"0.003 mutes and keeps the volume", none, 0.003f, {}, {u"setMute 0x1000000 1"_s}, 0.25f, true},
        {"0.5 sets and unmutes",
         [](Side &s) { s.muted = true; },
         0.5f,
         {},
         {u"setVolume 0x1000000 0.5"_s, u"setMute 0x1000000 0"_s},
         0.5f,
         false},
        {"1.7 sets 1",
         none,
         1.7f,
         {u"Tentative volume ( 1.70) was out of range; reset to  1.00"_s},
         {u"setVolume 0x1000000 1"_s, u"setMute 0x1000000 0"_s},
         1.0f,
         false},
        {"-0.2 mutes",
         none,
         -0.2f,
         {u"Tentative volume (-0.20) was out of range; reset to  0.00"_s},
         {u"setMute 0x1000000 1"_s},
         0.25f,
         true},
        {"near zero without a mute",
         [](Side &s) { s.hasMute = false; },
         0.003f,
         {u"The device 0x1000000 does not have a volume to set"_s},
         {},
         0.25f,
         false},
        {"near zero with a fixed mute",
         [](Side &s) { s.muteSettable = false; },
         0.003f,
         {u"Should mute device 0x1000000 but did not success"_s,
          u"The volume of device 0x1000000 cannot be set"_s},
         {},
         0.25f,
         false},
        {"near zero when asking about the mute fails",
         [](Side &s) { s.settableQueryFails = true; },
         0.003f,
         {u"Should mute device 0x1000000 but did not success"_s,
          u"The volume of device 0x1000000 cannot be set"_s},
         {},
         0.25f,
         false},
        {"no volume",
         [](Side &s) { s.hasVolume = false; },
         0.5f,
         {u"The device 0x1000000 does not have a volume to set"_s},
         {},
         0.25f,
         false},
        {"a fixed volume",
         [](Side &s) { s.volumeSettable = false; },
         0.5f,
         {u"The volume of device 0x1000000 cannot be set"_s},
         {},
         0.25f,
         false},
        {"muting fails",
         [](Side &s) { s.setMuteFails = true; },
         0.001f,
         {u"The device 0x1000000 was not muted"_s},
         {u"setMute 0x1000000 1"_s},
         0.25f,
         false},
        {"the volume is refused, the unmute still goes out",
         [](Side &s) {
             // Starting muted shows that the unmute really happens after the refused volume: the
             // level stays at 0.25 but the mute is gone.
             s.setVolumeFails = true;
             s.muted = true;
         },
         0.5f,
         {u"The device 0x1000000 was unable to set volume"_s},
         {u"setVolume 0x1000000 0.5"_s, u"setMute 0x1000000 0"_s},
         0.25f,
         false},
        {"unmuting fails",
         [](Side &s) {
             // The volume is written before the unmute, so the new 0.5 is kept although the device
             // stays muted.
             s.setMuteFails = true;
             s.muted = true;
         },
         0.5f,
         {u"Unable to set volume for device 0x1000000"_s},
         {u"setVolume 0x1000000 0.5"_s, u"setMute 0x1000000 0"_s},
         0.5f,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        // A reference into the fake system, so the checks at the end see what the control wrote.
        Side &side = f.audio.side(kSpeaker, Scope::Output);
        c.arrange(side);
        EROutputVolumeControl output(f.audio);
        // The selection has to succeed first; without one, each case would end at "Device
        // unknown".
        ASSERT_TRUE(output.selectOutputDeviceID(kSpeaker));
        LogCapture log;
        output.setOutputDeviceVolume(c.value);
        EXPECT_EQ(log.messages(), c.logged);
        // Comparing the whole list also fixes the order, the volume before the unmute, and rules
        // out extra calls.
        EXPECT_EQ(f.audio.calls, c.calls);
        EXPECT_FLOAT_EQ(side.volume, c.volumeAfter);
        EXPECT_EQ(side.muted, c.mutedAfter);
    }
}

// No selection and a selected id of 0 are treated alike when setting, with the same log line for
// both. Reading tells them apart, with -1 and 0.
TEST(ERVolumeControl, settingWithoutADeviceChangesNothing)
{
    Fixture f;
    ERInputVolumeControl input(f.audio);
    LogCapture log;
    input.setInputDeviceVolume(0.5f);
    input.setSelectedDevice(ERAudioDevice(u"z"_s, u"z"_s, 0));
    input.setInputDeviceVolume(0.5f);
    EXPECT_EQ(log.messages(), (QStringList{u"Device unknown"_s, u"Device unknown"_s}));
    // Both calls return before the hardware is asked to change anything.
    EXPECT_TRUE(f.audio.calls.isEmpty());
}
