// Pictures of both checks in each of their states. With CORVALO_SCREENSHOT_DIR set they are
// also saved there, for a look under Xvfb.
#include "DeviceCheckFixture.h"

#include "Corvalo/Setting/TestMIC/TestMICView.h"
#include "Corvalo/Setting/TestSpeaker/TestSpeakerView.h"

#include <QDir>

namespace {

class DeviceCheckLooks : public DeviceCheckTest
{
protected:
    // Runs pending events first so that the picture includes layout and painting still waiting.
    // The picture is returned whether or not it is saved.
    QImage shot(QWidget *view, const QString &name)
    {
        QCoreApplication::processEvents();
        const QImage picture = view->grab().toImage();
        const QString folder = qEnvironmentVariable("CORVALO_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            picture.save(QDir(folder).filePath(name + u".png"_s));
        }
        return picture;
    }
    // The grabbed picture has device pixels while widget positions are logical, hence the factor.
    // With a ratio of 2 and a child at (100, 50), the point (10, 40) in the child is (110, 90) on
    // the page and (220, 180) in the picture.
    static QColor at(const QImage &picture, QWidget *page, QWidget *child, QPoint inChild)
    {
        return picture.pixelColor(child->mapTo(page, inChild) * picture.devicePixelRatio());
    }
};

} // namespace

TEST_F(DeviceCheckLooks, speakerCheck)
{
    av().setIsYY(true);
    TestSpeakerView page(services);
    page.show();
    settle();
    const QImage idle = shot(&page, u"speaker-1-idle"_s);
    EXPECT_FALSE(page.audioStackView()->isVisible());

    // Set before the click, so that a sound picked at random by it is the same in every run.
    nextRandom = 1;
    page.play()->click();
    QVAudioButton *waterdrop = page.soundButton(101);
    const QImage playing = shot(&page, u"speaker-2-playing"_s);
    EXPECT_NE(idle, playing);
    // An Off sound button is white inside its grey ring.
    EXPECT_EQ(at(playing, &page, waterdrop, {10, 40}).name(), u"#ffffff"_s);

    // The hover is reported straight to the button's delegate, so the test does not depend on
    // where the pointer is.
    waterdrop->delegate()->audioEntered(waterdrop);
    const QImage hovered = shot(&page, u"speaker-3-hover"_s);
    // An On sound button is filled blue.
    EXPECT_EQ(at(hovered, &page, waterdrop, {10, 40}).name(), u"#1e93fa"_s);

    waterdrop->delegate()->audioExited(waterdrop);
    // Stands in for the kit's report that the sound has ended. The stack view, hidden while idle,
    // must be visible after it.
    page.session().onAudioDevicePlayoutEnd();
    const QImage ended = shot(&page, u"speaker-4-ended"_s);
    EXPECT_TRUE(page.audioStackView()->isVisible());
    EXPECT_NE(ended, playing);
}

TEST_F(DeviceCheckLooks, microphoneCheck)
{
    av().setIsYY(false);
    TestMICView page(services);
    page.show();
    settle();
    // A level of 0 puts the meter in a known dark state before its first pixel is read.
    page.session().onAudioDeviceRecordLevel(0);
    const QImage silent = shot(&page, u"mic-1-silent"_s);
    VMView *meter = page.vmView();
    EXPECT_EQ(at(silent, &page, meter, {3, 10}).name(), u"#edf0f5"_s);

    // A tone on the input under test lights the meter through the kit's own level reports.
    const auto tested = page.session().testedDevice();
    ASSERT_TRUE(tested);
    // The tone must go to the sink that feeds the input under test, and which input that is
    // depends on the kit's list.
    daemon().playTone(tested->deviceId == u"mic"_s ? u"micFeed"_s : u"speakerB"_s, 4000, 0.65);
    // This kit's levels are multiplied by ten, so 60 is a reported level of 6. That lights the
    // first strip and leaves the last one grey, which the two colour checks below rely on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meter->volume() == 60; }, 10000)) << meter->volume();
    const QImage speaking = shot(&page, u"mic-2-speaking"_s);
    daemon().stopTones();
    EXPECT_EQ(at(speaking, &page, meter, {3, 10}).name(), u"#8acb24"_s);
    EXPECT_EQ(at(speaking, &page, meter, {int(meter->stripLayers().last().frame.x()) + 3, 10}).name(),
              u"#edf0f5"_s);

    // The status is changed before the second page is made, so that page meets the refusal as it
    // opens.
    permission.setStatusForTesting(QVAuthorizationStatus::Denied);
    TestMICView refused(services);
    refused.show();
    settle();
    ASSERT_TRUE(refused.permissionAlert());
    shot(&refused, u"mic-3-refused"_s);
    const QImage alert = shot(refused.permissionAlert(), u"mic-4-refused-alert"_s);
    EXPECT_FALSE(alert.isNull());
    EXPECT_EQ(refused.popUpButton()->count(), 0);
}
