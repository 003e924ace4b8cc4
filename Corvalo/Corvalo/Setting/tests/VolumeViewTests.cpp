// The level meter's strips and the volume slider's track, value and pointer handling.
#include "Corvalo/Setting/VolumeViews/VAView.h"
#include "Corvalo/Setting/VolumeViews/VMView.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QColor kLit(0x8a, 0xcb, 0x24);
const QColor kUnlit(0xed, 0xf0, 0xf5);

// Resizes before waking the view, so on return the strips already exist for the given width.
std::unique_ptr<VMView> meter(int width, int height = 20)
{
    auto view = std::make_unique<VMView>();
    view->resize(width, height);
    view->awakeFromNib();
    return view;
}

// Draws first and reads the strips second. Reading the colours before the grab would count those
// of the previous draw.
int litStrips(VMView &view)
{
    // The colours follow the level when the view draws.
    const QImage picture = view.grab().toImage();
    int lit = 0;
    for (const VMView::Strip &strip : view.stripLayers()) {
        // A strip is 6 wide, so x + 3 samples its middle, clear of the edges. This checks that the
        // colour kept in the strip is also the one painted.
        EXPECT_EQ(picture.pixelColor(int(strip.frame.x()) + 3, picture.height() / 2), strip.color);
        lit += strip.color == kLit ? 1 : 0;
    }
    return lit;
}

// Keeps every told value in order, repeats included, so a test can check how often the delegate
// was called as well as with what.
struct Recorder : VAViewDelegate
{
    void changeVolume(quint64 volume) override { told.append(volume); }
    QList<quint64> told;
};

} // namespace

TEST(VMView, stripsSpanTheWidth)
{
    struct Case
    {
        int width;
        qint64 strips;
        double step;
    };
    // Each strip takes 12 of the width, rounded down: 120 and 130 both give 10, 23 gives 1 and 11
    // gives none. What is left over is shared among the gaps: 130 leaves 10 for 9 gaps, a step of
    // 12 + 10/9. A single strip has no gap, so its step is unused.
    for (const Case &c : {Case{120, 10, 12}, Case{130, 10, 12 + 10.0 / 9}, Case{23, 1, 0}, Case{11, 0, 0}}) {
        SCOPED_TRACE(c.width);
        auto view = meter(c.width);
        EXPECT_EQ(view->num(), c.strips);
        ASSERT_EQ(view->stripLayers().size(), c.strips);
        for (qsizetype i = 0; i < view->stripLayers().size(); ++i) {
            const QRectF frame = view->stripLayers()[i].frame;
            EXPECT_NEAR(frame.x(), double(i) * c.step, 1e-9);
            EXPECT_EQ(frame.size(), QSizeF(6, 20));
            EXPECT_EQ(view->stripLayers()[i].color, kUnlit);
        }
    }
    // 9 steps of 12 + 10/9 come to 118.
    EXPECT_NEAR(meter(130)->stripLayers().last().frame.x(), 118, 1e-9);
}

TEST(VMView, theLevelLightsStripsFromTheLeft)
{
    struct Case
    {
        int width;
        qint64 level;
        int lit;
    };
    // A strip lights only when the level has reached its full share: with 10 strips, 7 lights none
    // and 99 lights 9. A level of 150 lights no more than the 10 there are.
    for (const Case &c : {Case{120, 50, 5}, Case{120, 0, 0}, Case{120, 100, 10}, Case{120, 150, 10},
                          Case{130, 50, 5}, Case{130, 7, 0}, Case{130, 70, 7}, Case{120, 99, 9}}) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.level);
        auto view = meter(c.width);
        view->setVolume(c.level);
        EXPECT_EQ(litStrips(*view), c.lit);
        // The count alone would also pass with the wrong strips lit; this ties them to the left
        // end.
        for (int i = 0; i < c.lit; ++i)
            EXPECT_EQ(view->stripLayers()[i].color, kLit);
    }
}

TEST(VAView, trackAndValueOfA278PointSlider)
{
    VAView view;
    view.resize(278, 28);
    // The value box takes the right 54 points (224 + 54 = 278). The track runs from x = 8 to 208,
    // so a value of 50 lies at 8 + 200 * 0.5 = 108.
    view.awakeFromNib();
    EXPECT_EQ(view.volumeBoxFrame(), QRectF(224, 2, 54, 22));
    view.setVolume(50);
    const VAView::Shapes shapes = view.shapes();
    EXPECT_DOUBLE_EQ(view.w(), 200);
    EXPECT_DOUBLE_EQ(shapes.valueX, 108);
    // The knee sits on the diagonal from (8, 6) to (208, 22) at the value's x.
    EXPECT_DOUBLE_EQ(shapes.knee.x(), 108);
    // Halfway along the diagonal: 6 + (22 - 6) / 2 = 14.
    EXPECT_DOUBLE_EQ(shapes.knee.y(), 14);
    EXPECT_EQ(shapes.leftLine.elementCount(), 3);
    EXPECT_EQ(QPointF(shapes.leftLine.elementAt(0)), QPointF(8, 22));
    EXPECT_EQ(QPointF(shapes.rightLine.elementAt(2)), QPointF(208, 22));
    EXPECT_EQ(QPointF(shapes.iconLayer.elementAt(1)), QPointF(108, 10));

    // The filled part left of the value is green, the rest grey (Qt's y = 28 - 8).
    const QImage picture = view.grab().toImage();
    // x = 60 and x = 160 lie on either side of the value at 108.
    EXPECT_EQ(picture.pixelColor(60, 20), QColor(0xb9, 0xf0, 0x96));
    EXPECT_EQ(picture.pixelColor(160, 20), QColor(0xed, 0xf0, 0xf5));
}

TEST(VAView, thePointerSetsTheValueAndTellsTheDelegateEveryTime)
{
    VAView view;
    view.resize(278, 28);
    view.awakeFromNib();
    Recorder recorder;
    view.setDelegate(&recorder);
    // (108 - 8) / 200 gives 50. The release at the same point must add no entry to the recorder's
    // list.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(108, 14));
    EXPECT_EQ(view.volume(), 50u);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(108, 14));
    // x = 5 is left of the track's start at 8, so the value stops at 0.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(5, 14));
    EXPECT_EQ(view.volume(), 0u);
    // A drag past the end stops at 100; the same point twice tells the same value twice.
    for (int x : {400, 400}) {
        // A move event names no button of its own; the held one is in the buttons argument, which
        // makes this a drag.
        QMouseEvent drag(QEvent::MouseMove, QPointF(x, 14), view.mapToGlobal(QPointF(x, 14)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &drag);
    }
    EXPECT_EQ(view.volume(), 100u);
    EXPECT_EQ(recorder.told, (QList<quint64>{50, 0, 100, 100}));
}

TEST(VAView, setVolumeLimitsAndSkipsNoChanges)
{
    VAView view;
    view.setVolume(40);
    view.setVolume(150);
    EXPECT_EQ(view.volume(), 100u);
    view.setVolume(150);
    EXPECT_EQ(view.volume(), 100u);
    Recorder recorder;
    view.setDelegate(&recorder);
    // A value set from code changes the view without telling the delegate; only the pointer does
    // that.
    view.setVolume(30);
    EXPECT_EQ(view.volume(), 30u);
    EXPECT_TRUE(recorder.told.isEmpty());
}

TEST(VAView, crossingOfTwoLines)
{
    // The second line is vertical in both cases, where a slope of y over x would divide by zero.
    // The first pair meets where y = x reaches x = 5.
    EXPECT_EQ(VAView::centerPointWithPoint1({0, 0}, {10, 10}, {5, 0}, {5, 20}), QPointF(5, 5));
    EXPECT_EQ(VAView::centerPointWithPoint1({0, 2}, {4, 2}, {1, -3}, {1, 7}), QPointF(1, 2));
}
