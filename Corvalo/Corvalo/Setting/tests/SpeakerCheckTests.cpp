// The speaker check with both kits, playing for real on the private sound server's null sinks.
#include "DeviceCheckFixture.h"
#include "Eventually.h"
#include "TimerOrder.h"

#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"

#include "FakeAudioHardware.h"

#include <QFile>

namespace {

// The leading spaces are part of the button text, and the tests compare the whole string.
const QString kIdle = u"     播放"_s;
const QString kPlaying = u"      播放中"_s;

// Keeps every result in order, so a test sees a repeated or extra report as well as a wrong one.
class SettingsWindow : public QObject, public TestSpeakerViewDelegate
{
public:
    void testSpeakerCompleteWithTestType(qint64 type) override { results.append(type); }
    QList<qint64> results;
};

class SpeakerCheck : public DeviceCheckTest
{
protected:
    // Tests choose the kit and adjust the services before calling this, so the page is built with
    // those settings. The delegate is in place before the page is shown.
    std::unique_ptr<TestSpeakerView> makePage()
    {
        auto page = std::make_unique<TestSpeakerView>(services);
        page->setSettingDelegate(&window);
        page->show();
        settle();
        return page;
    }
    // Chooses the device by its title, as the user does in the pop-up.
    static void choose(TestSpeakerView &page, const QString &title)
    {
        // findText gives -1 for an unknown title. The assertion then leaves only this helper, not
        // the calling test, and it needs the helper to return void.
        const int row = page.popUpButton()->findText(title);
        ASSERT_GE(row, 0) << title.toStdString();
        page.popUpButton()->setCurrentIndex(row);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit page.popUpButton()->activated(row);
    }
    static void answer(TestSpeakerView &page, int tag)
    {
        // Button tags are 100 plus the sound's index: 100 is the chirp, 102 the bell and 103 the
        // applause.
        QTest::mouseClick(page.soundButton(tag), Qt::LeftButton);
        settle();
    }
    static QStringList titles(const TestSpeakerView &page)
    {
        QStringList out;
        for (int i = 0; i < page.popUpButton()->count(); ++i)
            out.append(page.popUpButton()->itemText(i));
        return out;
    }

    SettingsWindow window;
};

} // namespace

TEST_F(SpeakerCheck, withTheSecondKitTheSoundIsHeardOnTheChosenSinkOnlyAndARightAnswerMakesItTheDefault)
{
    // False routes the page to the kit recorded in cloudCalls, true to the one recorded in
    // thunderCalls.
    av().setIsYY(false);
    auto page = makePage();
    // The kit's first entry names the current device and is not an item of its own.
    EXPECT_EQ(titles(*page).count(u"Speaker_A"_s), 1);
    EXPECT_TRUE(titles(*page).contains(u"Speaker_B"_s));
    EXPECT_EQ(page->popUpButton()->currentText(), u"Mic_feed"_s);
    choose(*page, u"Speaker_A"_s);
    EXPECT_EQ(page->session().selectedDevice()->deviceId, u"speakerA"_s);

    // Fixes the draw at index 2, the bell, so 102 is the right answer below.
    nextRandom = 2;
    // A sink's monitor carries whatever is played on it. Both recordings start before play is
    // pressed, so one captures the sound and the other shows that the second sink stayed silent.
    PulseDaemon::Recording onA(daemon().server(), u"speakerA.monitor"_s);
    PulseDaemon::Recording onB(daemon().server(), u"speakerB.monitor"_s);
    page->play()->click();
    EXPECT_EQ(page->play()->text(), kPlaying);
    EXPECT_TRUE(page->audioStackView()->isVisible());
    // One draw was made, among four sounds.
    EXPECT_EQ(randomCounts, QList<int>{4});
    EXPECT_TRUE(
        cloudCalls().contains(u"startPlayoutTest(Speaker_A, %1/bell.wav, 3)"_s.arg(services.soundsFolder)));
    // The kit plays the sound three times and then reports the end: play is idle again, the
    // sound buttons stay for the answer.
    ASSERT_EQ_EVENTUALLY_WITHIN(page->play()->text(), kIdle, 10000);
    EXPECT_TRUE(page->audioStackView()->isVisible());
    const double heardOnA = onA.finish();
    const double heardOnB = onB.finish();
    EXPECT_GT(heardOnA, 0.2);
    EXPECT_LT(heardOnB, 0.01);

    answer(*page, 102);
    EXPECT_EQ(window.results, QList<qint64>{2});
    EXPECT_EQ(app().isTestSpaker(), 2);
    EXPECT_EQ(app().spakerDeviceID(), u"speakerA"_s);
    EXPECT_EQ(daemon().defaultSink(), u"speakerA"_s);
    // After an answer no sound is pending, which the index shows as -1.
    EXPECT_EQ(page->session().index(), -1);
    EXPECT_EQ(events, (QStringList{u"设备检测-扬声器-音频播放-电话声"_s, u"试麦-扬声器-检测通过"_s,
                                   u"设备检测-扬声器-用户选择-电话声"_s}));
}

TEST_F(SpeakerCheck, withThunderTheSoundRepeatsUntilTheDeviceChangesAndAWrongAnswerFails)
{
    av().setIsYY(true);
    services.soundRepeatMs = 1500;
    auto page = makePage();
    choose(*page, u"Speaker_B"_s);
    // Draw 0 is the chirp, whose button is 100.
    nextRandom = 0;
    PulseDaemon::Recording onA(daemon().server(), u"speakerA.monitor"_s);
    PulseDaemon::Recording onB(daemon().server(), u"speakerB.monitor"_s);
    page->play()->click();
    EXPECT_TRUE(page->session().isRepeating());
    EXPECT_TRUE(thunderCalls().contains(u"setOutputtingDevice(speakerB)"_s));
    const QString start = u"startOutputDeviceTest(%1/chirp.wav)"_s.arg(services.soundsFolder);
    // The timer restarts the sound; the second press while it plays does nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thunderCalls().count(start) >= 3; }, 20000));
    page->play()->click();
    // Still one draw: neither the restarts nor the second press picks a new sound.
    EXPECT_EQ(randomCounts.size(), 1);
    EXPECT_GT(onB.finish(), 0.2);
    EXPECT_LT(onA.finish(), 0.01);

    choose(*page, u"Speaker_A"_s);
    EXPECT_FALSE(page->session().isRepeating());
    EXPECT_FALSE(page->audioStackView()->isVisible());
    EXPECT_EQ(page->play()->text(), kIdle);
    // The last call reads the volume, so nothing was started after the device changed.
    EXPECT_EQ(thunderCalls().last(), u"getOutputtingVolume()"_s);
    const qsizetype starts = thunderCalls().count(start);
    // Waits 1600 ms against a repeat interval of 1500 ms, so a timer left running would have added
    // another start to the count taken above.
    ASSERT_TRUE(timerorder::passTimers(std::chrono::milliseconds(services.soundRepeatMs + 100)));
    EXPECT_EQ(thunderCalls().count(start), starts);

    // 101 does not match the chirp, so the result is 3. The default sink stays as it was, although
    // Speaker_A is chosen on the page.
    answer(*page, 101);
    EXPECT_EQ(window.results, QList<qint64>{3});
    EXPECT_EQ(app().isTestSpaker(), 3);
    EXPECT_EQ(daemon().defaultSink(), u"micFeed"_s);
    EXPECT_TRUE(app().spakerDeviceID().isEmpty());
    // Skips the play event. The last entry names the sound the user picked, not the one that was
    // played.
    EXPECT_EQ(events.mid(1),
              (QStringList{u"试麦-扬声器-检测不通过"_s, u"设备检测-扬声器-用户选择-水滴声"_s}));
}

TEST_F(SpeakerCheck, withThunderARightAnswerSwitchesTheKitAndTheDefault)
{
    av().setIsYY(true);
    auto page = makePage();
    choose(*page, u"Speaker_B"_s);
    nextRandom = 3;
    page->play()->click();
    // The pointer over the button turned it on and left again: the clicked button still counts.
    QVAudioButton *applause = page->soundButton(103);
    applause->delegate()->audioEntered(applause);
    // Hovering alone sets the state and colours the caption; it reports no answer.
    EXPECT_EQ(applause->state(), 1);
    EXPECT_EQ(page->soundCaption(103)->styleSheet(), u"color: #1e93fa;"_s);
    applause->delegate()->audioExited(applause);
    answer(*page, 103);
    EXPECT_EQ(window.results, QList<qint64>{2});
    EXPECT_EQ(daemon().defaultSink(), u"speakerB"_s);
    EXPECT_EQ(app().spakerDeviceID(), u"speakerB"_s);
    // A right answer also ends the repeat, with no change of device.
    EXPECT_FALSE(page->session().isRepeating());
}

TEST_F(SpeakerCheck, theSoundsPresentKeepTheirOwnButtons)
{
    // The folder is deleted with this object, so it is declared before the pages that play from
    // it.
    QTemporaryDir sounds;
    for (const QString &name : {u"bell"_s, u"applause"_s})
        QFile::copy(services.soundsFolder + u"/"_s + name + u".wav"_s, sounds.filePath(name + u".wav"_s));
    services.soundsFolder = sounds.path();
    av().setIsYY(true);
    auto page = makePage();
    ASSERT_EQ(page->session().filePaths().size(), 2);
    nextRandom = 0;
    page->play()->click();
    // The first sound present is the bell, the button tagged 102.
    EXPECT_EQ(randomCounts, QList<int>{2});
    // Draw 0 of the two files present maps to index 2, the bell's place among all four sounds. If
    // the session kept the list position 0, button 100 would pass below.
    EXPECT_EQ(page->session().index(), 2);
    answer(*page, 100);
    EXPECT_EQ(window.results, QList<qint64>{3});

    auto again = makePage();
    again->play()->click();
    answer(*again, 102);
    EXPECT_EQ(window.results, (QList<qint64>{3, 2}));
}

TEST_F(SpeakerCheck, withoutAnySoundOrBeforeAnyPlayNothingCanPass)
{
    QTemporaryDir empty;
    services.soundsFolder = empty.path();
    av().setIsYY(false);
    auto page = makePage();
    page->play()->click();
    EXPECT_EQ(page->play()->text(), kIdle);
    EXPECT_FALSE(page->audioStackView()->isVisible());
    // With no files there is nothing to choose from, so no draw is made at all.
    EXPECT_TRUE(randomCounts.isEmpty());
    EXPECT_FALSE(cloudCalls().join(u'\n').contains(u"startPlayoutTest"_s));
    // No sound is pending: any answer is wrong.
    page->session().selectAction(100);
    settle();
    // 100 would be right for index 0, so this also shows that a missing sound is not taken for the
    // first one.
    EXPECT_EQ(window.results, QList<qint64>{3});
}

TEST_F(SpeakerCheck, theSliderShowsAndSetsTheChosenSinksVolume)
{
    daemon().pactl({u"set-sink-volume"_s, u"speakerB"_s, u"37%"_s});
    av().setIsYY(false);
    auto page = makePage();
    choose(*page, u"Speaker_B"_s);
    // Choosing the device loads the sink's own volume, set to 37% before the page existed.
    EXPECT_EQ(page->vaView()->volume(), 37u);
    QTest::mouseClick(page->vaView(), Qt::LeftButton, {}, QPoint(108, 15));
    EXPECT_TRUE(daemon().pactl({u"get-sink-volume"_s, u"speakerB"_s}).contains(u"50%"));
    // A click near the left end mutes the sink and leaves its stored volume at 50%, as the next
    // two checks show.
    QTest::mouseClick(page->vaView(), Qt::LeftButton, {}, QPoint(2, 15));
    EXPECT_EQ(daemon().pactl({u"get-sink-mute"_s, u"speakerB"_s}), u"Mute: yes");
    EXPECT_TRUE(daemon().pactl({u"get-sink-volume"_s, u"speakerB"_s}).contains(u"50%"));
    // The mute belongs to the sound server, not to the page, so it would outlast the page if it
    // were not undone here.
    daemon().pactl({u"set-sink-mute"_s, u"speakerB"_s, u"0"_s});
}

TEST_F(SpeakerCheck, leavingThePageStopsTheSound)
{
    av().setIsYY(true);
    auto page = makePage();
    page->play()->click();
    // Without a repeating sound, the stop checked below would prove nothing.
    ASSERT_TRUE(page->session().isRepeating());
    page.reset();
    EXPECT_EQ(thunderCalls().last(), u"stopOutputDeviceTest()"_s);
}

TEST_F(SpeakerCheck, aDeviceTheVolumeControlCannotSelectKeepsTheSlider)
{
    // The sound system knows none of the kit's devices.
    FakeAudioHardware none;
    services.audio = &none;
    av().setIsYY(false);
    // Capturing starts before the page is built, so messages logged during construction count
    // towards the two expected.
    LogCapture log;
    auto page = makePage();
    // 42 is a marker: it survives the choice below only if no sink volume is loaded over it.
    page->vaView()->setVolume(42);
    choose(*page, u"Speaker_B"_s);
    EXPECT_EQ(page->vaView()->volume(), 42u);
    EXPECT_EQ(log.messages().count(u"错误-无法选择此音频设备。 检查在调试中发送了什么。"_s), 2);
    // Nothing is selected, so the slider sets nothing.
    QTest::mouseClick(page->vaView(), Qt::LeftButton, {}, QPoint(108, 15));
    // The same click sets 50% when a device is selected; here it must not reach the audio layer.
    EXPECT_TRUE(none.calls.isEmpty());
    // A right answer finds no system device to make the default; the kit still gets it.
    nextRandom = 2;
    page->play()->click();
    answer(*page, 102);
    EXPECT_EQ(window.results, QList<qint64>{2});
    // The check passes and the kit is given speakerB, but the system default stays unchanged.
    EXPECT_EQ(daemon().defaultSink(), u"micFeed"_s);
    EXPECT_TRUE(cloudCalls().contains(u"setPlayoutDevice(speakerB)"_s));
}
