/*
 * Exercises the settings half of the app object and two of its static helpers. The fixture tests
 * write through setters, call restart(), and read back, so a value counts as saved only if it
 * outlives the restart. Some of them also write to userDefaults() directly to show that getters
 * consult the store and not a remembered copy. The country name and QR code tests need no fixture,
 * as they call static functions.
 */
#include "QVAppFixture.h"

using namespace Qt::StringLiterals;

namespace {

// Appends every volume it is given, so back() is the value applied last and a test can see what
// reached the media side, not just what the getter reports.
class RecordingMedia : public QVMediaVolume
{
public:
    void setRecordingVolume(qint64 volume) override { recording << volume; }
    void setPlayoutVolume(qint64 volume) override { playout << volume; }
    QList<qint64> recording, playout;
};

TEST_F(QVAppTest, SettingsDefaultsWhenNothingIsSaved)
{
    EXPECT_EQ(app().spakerDeviceID(), u""_s);
    // A null QString compares equal to an empty one, so the comparison above would pass for both;
    // this tells them apart.
    EXPECT_FALSE(app().spakerDeviceID().isNull());
    EXPECT_EQ(app().micDeviceID(), u""_s);
    EXPECT_EQ(app().cameraDeviceID(), u""_s);
    EXPECT_EQ(app().videoResolution(), 0u);
    EXPECT_EQ(app().recordingVolume(), 25);
    EXPECT_EQ(app().playoutVolume(), 25);
    EXPECT_EQ(app().country(), 0);
    EXPECT_FALSE(app().autoOpenCamera());
    EXPECT_TRUE(app().isLayingEggs());
}

TEST_F(QVAppTest, VolumesAreClampedSavedAndApplied)
{
    RecordingMedia media;
    app().setMediaVolume(&media);
    const struct
    {
        // Values outside 0 to 100 are pulled to the nearer end: 130 is kept as 100 and -5 as 0.
        // The ends themselves pass unchanged.
        qint64 asked, kept;
    } cases[] = {{130, 100}, {-5, 0}, {0, 0}, {60, 60}, {100, 100}};
    for (const auto &c : cases) {
        app().setRecordingVolume(c.asked);
        app().setPlayoutVolume(c.asked);
        EXPECT_EQ(app().recordingVolume(), c.kept) << c.asked;
        EXPECT_EQ(media.recording.back(), c.kept);
        EXPECT_EQ(media.playout.back(), c.kept);
        restart();
        EXPECT_EQ(app().recordingVolume(), c.kept) << c.asked; // a saved 0 reads back as 0
        EXPECT_EQ(app().playoutVolume(), c.kept) << c.asked;
        // Handed over again after restart() so that the next round's setters still reach the
        // recorder.
        app().setMediaVolume(&media);
    }
    // media is a local of this test, so the app must let go of the pointer before it is destroyed.
    app().setMediaVolume(nullptr);
}

TEST_F(QVAppTest, DeviceIdsAreSavedAndABlankOneRemovesTheKey)
{
    app().setCameraDeviceID(u"/dev/video0"_s);
    app().setSpakerDeviceID(u"alsa_output.pci"_s);
    restart();
    EXPECT_EQ(app().cameraDeviceID(), u"/dev/video0"_s);
    EXPECT_EQ(app().spakerDeviceID(), u"alsa_output.pci"_s);
    EXPECT_TRUE(app().userDefaults().contains(u"SpakerDeviceID"_s));

    for (const QString &blank : {QString(), u""_s, u"  "_s}) {
        // Stores a real id first, so that the missing key afterwards proves a removal and not that
        // nothing was ever written.
        app().setCameraDeviceID(u"x"_s);
        app().setCameraDeviceID(blank);
        EXPECT_FALSE(app().userDefaults().contains(u"CameraDeviceID"_s));
        restart();
        EXPECT_EQ(app().cameraDeviceID(), u""_s);
    }

    // A blank id that another writer left in the store reads as empty text.
    app().userDefaults().setValue(u"MicDeviceID"_s, u" \n"_s);
    EXPECT_EQ(app().micDeviceID(), u""_s);
}

TEST_F(QVAppTest, SwitchesAreReadOnEveryRead)
{
    app().setCountry(3);
    app().setAutoOpenCamera(true);
    app().setVideoResolution(1);
    EXPECT_EQ(app().country(), 3);
    EXPECT_TRUE(app().autoOpenCamera());
    // Another writer of the store (the settings window's own code) is seen at once.
    app().userDefaults().setValue(u"Country"_s, 0);
    app().userDefaults().setValue(u"AutoOpenCamera"_s, false);
    app().userDefaults().setValue(u"LayingEggs"_s, false);
    EXPECT_EQ(app().country(), 0);
    EXPECT_FALSE(app().autoOpenCamera());
    EXPECT_FALSE(app().isLayingEggs());
    restart();
    EXPECT_EQ(app().videoResolution(), 1u);
}

TEST(QVAppCountry, NamesTheRegions)
{
    const QStringList names{u"中国 🇨🇳（默认）"_s, u"日本 🇯🇵"_s, u"韩国 🇰🇷"_s,
                            u"德国 🇩🇪"_s,         u"法国 🇫🇷"_s, u"西班牙 🇪🇸"_s};
    for (qint64 i = 0; i < names.size(); ++i)
        EXPECT_EQ(QVApp::countryName(i), names[i]);
    // An index past either end, here 6 and -1, falls back to the first name.
    EXPECT_EQ(QVApp::countryName(6), names[0]);
    EXPECT_EQ(QVApp::countryName(-1), names[0]);
}

TEST(QVAppQRCode, ScalesModulesToTheSmallerSide)
{
    // 20 bytes need version 2 at level M: 25 modules.
    const QImage image = QVApp::createQRImageForString(u"https://corvalo.test"_s, 200, 100);
    ASSERT_FALSE(image.isNull());
    // The smaller side, 100, decides: 100 / 25 modules gives 4 pixels each.
    EXPECT_EQ(image.size(), QSize(100, 100));
    // The finder pattern: a dark 7-module ring at the top left with a light ring inside, then
    // the light separator; each module is 4 pixels, drawn without smoothing.
    const auto dark = [&](int mx, int my) { return image.pixel(mx * 4 + 1, my * 4 + 2) == qRgb(0, 0, 0); };
    EXPECT_TRUE(dark(0, 0));
    EXPECT_TRUE(dark(6, 6));
    EXPECT_FALSE(dark(1, 1));
    EXPECT_TRUE(dark(3, 3));
    EXPECT_FALSE(dark(7, 0));
    EXPECT_TRUE(dark(24, 0)); // the top right finder
    // All four pixels across the first module must be pure black; smoothing would blend the edge
    // ones.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.pixel(x, 0), qRgb(0, 0, 0));

    // Here the width is the smaller side, and the module size is not a whole number.
    const QImage odd = QVApp::createQRImageForString(u"https://corvalo.test"_s, 60, 90);
    EXPECT_EQ(odd.size(), QSize(60, 60)); // 25 × 2.4
    EXPECT_TRUE(QVApp::createQRImageForString(QString(), 100, 100).isNull());
    EXPECT_TRUE(QVApp::createQRImageForString(u"x"_s, 0, 100).isNull());
}

} // namespace
