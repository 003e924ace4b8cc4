/*
 * Checks the local media helpers one at a time: where a frame lands in a view, how loud a sample
 * buffer is, what the test pattern looks like, which devices are listed, and how feeds, render
 * views and the call journal behave. The picture tests push frames by hand from a PatternFeed into
 * the sinks of VideoRenderView widgets, then read the frame counters and grabbed pixels. The
 * synthetic camera switch is static state, so the test that turns it on turns it off again at its
 * end.
 */
#include "LocalMedia/KitJournal.h"
#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/MicLevelMeter.h"
#include "LocalMedia/TestPattern.h"
#include "LocalMedia/VideoFeed.h"
#include "LocalMedia/VideoRenderView.h"

#include <gtest/gtest.h>
#include <QMediaDevices>
#include <QPainter>
#include <QTest>

using namespace LocalMedia;
using namespace Qt::StringLiterals;

TEST(LocalMedia, placesFramesByScaleMode)
{
    // All cases place a 640x360 frame in a 200x200 square. Fit scales by the smaller ratio, 200 /
    // 640 = 0.3125, which gives 200x112.5 and a top margin of (200 - 112.5) / 2 = 43.75. Crop
    // scales by the larger ratio, 200 / 360, which gives 355.555x200 starting at (200 - 355.555) /
    // 2 = -77.777.
    const QRectF target(0, 0, 200, 200);
    struct Case
    {
        ScaleMode mode;
        QRectF expected;
    } cases[] = {
        {ScaleMode::Fit, QRectF(0, 43.75, 200, 112.5)},
        {ScaleMode::Crop, QRectF(-77.777, 0, 355.555, 200)},
        {ScaleMode::Stretch, target},
    };
    for (const Case &c : cases) {
        const QRectF placed = placeFrame(QSizeF(640, 360), target, c.mode);
        EXPECT_NEAR(placed.x(), c.expected.x(), 0.01) << int(c.mode);
        EXPECT_NEAR(placed.y(), c.expected.y(), 0.01) << int(c.mode);
        EXPECT_NEAR(placed.width(), c.expected.width(), 0.01) << int(c.mode);
        EXPECT_NEAR(placed.height(), c.expected.height(), 0.01) << int(c.mode);
    }
}

TEST(LocalMedia, peakLevelOfSampleFormats)
{
    QAudioFormat int16;
    int16.setSampleFormat(QAudioFormat::Int16);
    int16.setChannelCount(1);
    int16.setSampleRate(16000);
    // The peak goes by magnitude, so the negative sample wins: 16384 of 32768 is half of full
    // scale, hence 50 of 100.
    const qint16 samples[] = {0, 100, -16384, 200};
    EXPECT_EQ(
        MicLevelMeter::peakLevel(QByteArray(reinterpret_cast<const char *>(samples), sizeof samples), int16),
        50);
    EXPECT_EQ(MicLevelMeter::peakLevel(QByteArray(), int16), 0);

    QAudioFormat floats = int16;
    floats.setSampleFormat(QAudioFormat::Float);
    // Float samples reach full scale at 1.0, so -1.0 gives 100.
    const float loud[] = {0.1f, -1.0f};
    EXPECT_EQ(MicLevelMeter::peakLevel(QByteArray(reinterpret_cast<const char *>(loud), sizeof loud), floats),
              100);
}

TEST(LocalMedia, patternCarriesItsLabel)
{
    const QImage a = testPatternImage(QStringLiteral("alice"), 0);
    const QImage b = testPatternImage(QStringLiteral("bob"), 0);
    const QImage plain = testPatternImage(QString(), 0);
    EXPECT_EQ(a.size(), kPatternSize);
    EXPECT_NE(a, b);
    // The label sits on a dark box in the middle, over the bars.
    EXPECT_LT(qGray(a.pixel(kPatternSize.width() / 2 - 40, kPatternSize.height() / 2 - 20)), 60);
    EXPECT_NE(a.pixel(kPatternSize.width() / 2, kPatternSize.height() / 2),
              plain.pixel(kPatternSize.width() / 2, kPatternSize.height() / 2));
    // Wrapping the image in a video frame and reading it back must lose no pixel value; the
    // conversion fixes the pixel format first, as the frame may hand back another one.
    EXPECT_EQ(videoFrameFromImage(a).toImage().convertToFormat(QImage::Format_RGB32), a);
}

TEST(LocalMedia, syntheticCameraIsListedOnlyWhenSwitchedOn)
{
    LocalDevices::setSyntheticCameraEnabled(false);
    const auto real = LocalDevices::cameras();
    EXPECT_EQ(real.size(), QMediaDevices::videoInputs().size());
    // A feed without a given id exists exactly when the machine has a real camera, so the check
    // holds with and without hardware.
    EXPECT_EQ(LocalDevices::makeCameraFeed(QString()) != nullptr, !real.isEmpty());

    LocalDevices::setSyntheticCameraEnabled(true);
    const auto withSynthetic = LocalDevices::cameras();
    // Fatal on failure, because last() below needs a list that is not empty.
    ASSERT_EQ(withSynthetic.size(), real.size() + 1);
    EXPECT_EQ(withSynthetic.last().id, LocalDevices::syntheticCameraId());
    auto feed = LocalDevices::makeCameraFeed(LocalDevices::syntheticCameraId());
    ASSERT_NE(feed, nullptr);
    EXPECT_NE(qobject_cast<PatternFeed *>(feed.get()), nullptr);
    LocalDevices::setSyntheticCameraEnabled(false);
}

TEST(LocalMedia, audioListsFollowQtMultimedia)
{
    EXPECT_EQ(LocalDevices::audioOutputs().size(), QMediaDevices::audioOutputs().size());
    EXPECT_EQ(LocalDevices::audioInputs().size(), QMediaDevices::audioInputs().size());
    EXPECT_FALSE(LocalDevices::findAudioOutput(QStringLiteral("no such device")).has_value());
}

TEST(LocalMedia, feedPaintsIntoEveryAttachedViewUntilDetached)
{
    PatternFeed feed(QStringLiteral("u1"));
    VideoRenderView first;
    VideoRenderView second;
    first.resize(320, 180);
    second.resize(320, 180);
    // Stretching makes the picture cover the whole view, so a pixel near the left edge falls in
    // the first bar.
    first.setScaleMode(ScaleMode::Stretch);
    feed.attach(first.videoSink());
    feed.attach(second.videoSink());
    // A repeated attach adds neither a sink nor a frame: the count stays at 2, and the first view
    // still has just its one starting frame.
    feed.attach(first.videoSink());
    EXPECT_EQ(feed.sinkCount(), 2);
    // The first watcher starts the feed with a frame at once.
    EXPECT_EQ(first.framesReceived(), 1);
    feed.produceFrame();
    EXPECT_TRUE(second.hasFrame());
    EXPECT_EQ(first.frameImage().size(), kPatternSize);
    EXPECT_EQ(first.framesReceived(), 2);
    // Joining a feed that already runs brings no frame by itself, so the second view has only the
    // one from produceFrame.
    EXPECT_EQ(second.framesReceived(), 1);

    // The painted view shows the pattern: its top-left bar is white.
    const QImage painted = first.grab().toImage();
    EXPECT_GT(qGray(painted.pixel(5, 100)), 200);

    feed.detach(first.videoSink());
    feed.produceFrame();
    EXPECT_EQ(first.framesReceived(), 2);
    EXPECT_EQ(second.framesReceived(), 2);
}

TEST(LocalMedia, mirroredViewFlipsThePicture)
{
    PatternFeed feed{QString()};
    VideoRenderView view;
    view.resize(320, 180);
    view.setScaleMode(ScaleMode::Stretch);
    feed.attach(view.videoSink());
    feed.produceFrame();
    const QImage plain = view.grab().toImage();
    // No new frame comes between the two grabs, so the mirror has to act on the frame the view
    // already holds. In a view 320 pixels wide, column 5 and column 314 change places, since 319 -
    // 5 = 314.
    view.setMirrored(true);
    const QImage mirrored = view.grab().toImage();
    // White bar on the left, black bar on the right, swapped by the mirror.
    EXPECT_GT(qGray(plain.pixel(5, 150)), 200);
    EXPECT_LT(qGray(mirrored.pixel(5, 150)), 30);
    EXPECT_GT(qGray(mirrored.pixel(314, 150)), 200);
}

TEST(LocalMedia, journalKeepsOrderAndFilters)
{
    KitJournal journal;
    journal.record(call(QStringLiteral("a"), {QStringLiteral("1")}));
    journal.record(call(QStringLiteral("b")));
    journal.record(call(QStringLiteral("a"), {QStringLiteral("2"), flag(true)}));
    EXPECT_EQ(journal.entries(), (QStringList{u"a(1)"_s, u"b()"_s, u"a(2, YES)"_s}));
    // The opening bracket closes the name, so a longer name that merely starts with the same
    // letter would not match.
    EXPECT_EQ(journal.entriesStartingWith(QStringLiteral("a(")).size(), 2);
    journal.clear();
    EXPECT_TRUE(journal.entries().isEmpty());
}
