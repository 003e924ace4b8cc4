// The microphone check with both kits; the microphone is the monitor of a null sink that the
// tests play a tone into.
#include "DeviceCheckFixture.h"
#include "Eventually.h"

#include "Corvalo/Setting/TestMIC/TestMICView.h"

namespace {

const QString kMicrophone = u"Microphone"_s;

class SettingsWindow : public QObject, public TestMICViewDelegate
{
public:
    void testMICCompleteWithTestType(qint64 type) override { results.append(type); }
    QList<qint64> results;
};

// The receiver of the results is a member of the fixture, so it outlives the pages that the tests
// hold as locals.
class MicCheck : public DeviceCheckTest
{
protected:
    std::unique_ptr<TestMICView> makePage()
    {
        auto page = std::make_unique<TestMICView>(services);
        page->setSettingDelegate(&window);
        page->show();
        settle();
        return page;
    }
    // Setting the index does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand to make the page react.
    static void choose(TestMICView &page, const QString &title)
    {
        const int row = page.popUpButton()->findText(title);
        ASSERT_GE(row, 0) << title.toStdString();
        page.popUpButton()->setCurrentIndex(row);
        emit page.popUpButton()->activated(row);
        settle();
    }
    // The highest meter level over a while.
    static qint64 highestLevel(TestMICView &page, int ms)
    {
        qint64 highest = 0;
        QElapsedTimer waited;
        waited.start();
        // Samples about every 20 ms while the event loop runs, so level reports can reach the
        // meter meanwhile. A flash shorter than that can slip between two samples.
        while (waited.elapsed() < ms) {
            QTest::qWait(20);
            highest = std::max(highest, page.vmView()->volume());
        }
        return highest;
    }
    // Silence leaves the meter dark; a tone lights it, and it goes dark again after the tone.
    void expectMeterFollowsTheTone(TestMICView &page, qint64 lit)
    {
        EXPECT_EQ(highestLevel(page, 600), 0);
        daemon().playTone(u"micFeed"_s, 1500);
        ASSERT_EVENTUALLY_WITHIN(page.vmView()->volume() >= lit, 5000);
        // The wait covers the rest of the 1500 ms tone. The check after it makes sure the zero
        // lasts and was not just a gap between two reports.
        ASSERT_EQ_EVENTUALLY_WITHIN(page.vmView()->volume(), 0, 5000);
        EXPECT_EQ(highestLevel(page, 500), 0);
    }

    SettingsWindow window;
};

} // namespace

TEST_F(MicCheck, withTheSecondKitAToneLightsTheMeterAndSilenceDoesNot)
{
    av().setIsYY(false);
    auto page = makePage();
    // The current input (the kit's first entry) is selected and under test from the start.
    const QString current = CloudRtcSimulation::currentEngine()->getAudioCaptureDevices().first().deviceName;
    EXPECT_EQ(page->popUpButton()->currentText(), current);
    EXPECT_TRUE(cloudCalls().contains(u"startRecordTest(%1)"_s.arg(current)));
    // Going to the line input first makes the later choice of the microphone a real change of
    // device, whatever the kit started with.
    choose(*page, u"Line_in"_s);
    EXPECT_EQ(page->session().testedDevice()->deviceId, u"line"_s);
    choose(*page, kMicrophone);
    EXPECT_EQ(page->session().testedDevice()->deviceId, u"mic"_s);
    EXPECT_TRUE(cloudCalls().contains(u"startRecordTest(Microphone)"_s));
    EXPECT_TRUE(cloudCalls().contains(u"startAudioCapture()"_s));

    expectMeterFollowsTheTone(*page, 50);

    // A heard answer has several effects, checked in turn: the report to the window, the stored
    // result, the saved microphone and the server's default source, which the fixture had set to
    // "line".
    QTest::mouseClick(page->canButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.results, QList<qint64>{2});
    EXPECT_EQ(app().isTestMIC(), 2);
    EXPECT_EQ(app().micDeviceID(), u"mic"_s);
    EXPECT_EQ(daemon().defaultSource(), u"mic"_s);
    EXPECT_EQ(events, QStringList{u"试麦-麦克风-检测通过"_s});
}

TEST_F(MicCheck, withThunderTheSavedMicrophoneIsTestedAndNotHeardFails)
{
    // Saved before the page is made, since the page picks its first device as it opens.
    app().setMicDeviceID(u"mic"_s);
    av().setIsYY(true);
    auto page = makePage();
    EXPECT_EQ(page->popUpButton()->currentText(), kMicrophone);
    EXPECT_TRUE(thunderCalls().contains(u"startInputDeviceTest()"_s));
    // The kit scales the level by its input volume (50 by default).
    expectMeterFollowsTheTone(*page, 25);

    QTest::mouseClick(page->cantButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.results, QList<qint64>{3});
    EXPECT_EQ(app().isTestMIC(), 3);
    // A failed check leaves the default source as the fixture set it, although the saved
    // microphone was the one tested.
    EXPECT_EQ(daemon().defaultSource(), u"line"_s);
    EXPECT_EQ(events, QStringList{u"试麦-麦克风-检测不通过"_s});
}

TEST_F(MicCheck, withTheSecondKitTheSavedMicrophoneBecomesTheKitsDeviceOnceTheListIsRead)
{
    app().setMicDeviceID(u"mic"_s);
    av().setIsYY(false);
    auto page = makePage();
    const QStringList calls = cloudCalls();
    const qsizetype listed = calls.indexOf(u"getAudioCaptureDevices()"_s);
    ASSERT_GE(listed, 0);
    // The saved device must be set directly after the list is read. If no call follows, value()
    // gives an empty string and the comparison fails without reading past the end.
    EXPECT_EQ(calls.value(listed + 1), u"setRecordingDevice(mic)"_s);
}

TEST_F(MicCheck, levelsAreScaledByKitAndReachTheMeterOnTheMainThread)
{
    av().setIsYY(false);
    auto page = makePage();
    // This report goes through the kit's simulation, so the test waits for it. The direct calls
    // below take effect at once.
    CloudRtcSimulation::audioRecordLevel(7);
    ASSERT_EQ_EVENTUALLY(page->vmView()->volume(), 70);
    page->session().onAudioDeviceRecordLevel(3);
    EXPECT_EQ(page->vmView()->volume(), 30);
    // The kit is switched under an open page: a level of 7 gave 70 before and gives 7 now, so the
    // scale is chosen at each report and not when the page is made.
    av().setIsYY(true);
    page->session().onAudioDeviceRecordLevel(7);
    EXPECT_EQ(page->vmView()->volume(), 7);
}

TEST_F(MicCheck, withoutPermissionThePageAsksAndOnlyNotHeardGivesAResult)
{
    permission.setStatusForTesting(QVAuthorizationStatus::Denied);
    av().setIsYY(false);
    // Capturing starts before the page is made, so that messages logged while it opens are
    // included.
    LogCapture log;
    auto page = makePage();
    ASSERT_TRUE(page->permissionAlert());
    EXPECT_EQ(page->permissionAlert()->text(), u"安全性与隐私-麦克风"_s);
    EXPECT_TRUE(page->permissionAlert()->isVisible());
    const auto buttons = page->permissionAlert()->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(page->popUpButton()->count(), 0);
    EXPECT_FALSE(cloudCalls().join(u'\n').contains(u"startRecordTest"_s));

    // With no device there is nothing to have heard, so this answer is ignored, while the opposite
    // answer is accepted and reports 3.
    QTest::mouseClick(page->canButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(window.results.isEmpty());
    QTest::mouseClick(page->cantButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.results, QList<qint64>{3});
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains(u"获取麦克风权限失败！"_s));
    EXPECT_TRUE(lines.contains(u"🎤测试失败, 没有发现音频输入设备!"_s));

    for (QAbstractButton *button : buttons) {
        if (button->text() == u"前往设置"_s)
            button->click();
    }
    EXPECT_EQ(permission.privacySettingsOpened(), 1);
}

TEST_F(MicCheck, heardNeedsADeviceUnderTest)
{
    av().setIsYY(true);
    auto page = makePage();
    // A device change whose test cannot start leaves nothing under test.
    page->session().popUpAction(-1);
    QTest::mouseClick(page->canButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(window.results.isEmpty());
    // Only a pass is ruled out, as an earlier value may remain in place.
    EXPECT_NE(app().isTestMIC(), 2);
}

TEST_F(MicCheck, leavingThePageStopsTheTest)
{
    av().setIsYY(false);
    auto page = makePage();
    // Destroying the page, with no answer given, is what stops the test. Capture has to stop
    // before the record test does.
    page.reset();
    const QStringList calls = cloudCalls();
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{u"stopAudioCapture()"_s, u"stopRecordTest()"_s}));
}
