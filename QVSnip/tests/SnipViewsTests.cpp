// The capture view, the annotation layer and the tool bar drawn off screen: y-up geometry in, Qt
// pixels out, so the one conversion of each view is checked where the colours are fixed.
#include "DrawPathView.h"
#include "ImageButton.h"
#include "SimpleLabelView.h"
#include "SnipCaptureMachine.h"
#include "SnipView.h"
#include "ToolContainer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace QVSnip;

namespace {

const QColor kGreen(0, 160, 0);
const QColor kBlue(17, 145, 254);

bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the pixels a widget does not paint
    // transparent, which the alpha 0 checks below depend on.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Counts only pixels that are nearly opaque as well as red, so the faint edges of smoothed strokes
// are left out. Both ends of the area are included, as QRect's right() and bottom() lie inside it.
int redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), Qt::red, 60) && image.pixelColor(x, y).alpha() > 200)
                ++count;
    return count;
}

} // namespace

TEST(ToolContainer, ButtonsInBarOrderFireOnThePress)
{
    ToolContainer bar;
    // Seven buttons 28 wide at a step of 35, from a margin of 10, end at 248, which leaves 10 at
    // the right.
    bar.resize(258, 26);
    const QList<int> tags{2, 3, 4, 5, 6, 0, 1};
    QList<int> clicked;
    bar.setToolClick([&](int tag) { clicked << tag; });
    ASSERT_EQ(bar.tools().size(), 7);
    for (int i = 0; i < 7; ++i) {
        ImageButton *button = bar.tools().at(i);
        EXPECT_EQ(button->tag(), tags[i]);
        EXPECT_EQ(button->geometry(), QRect(10 + 35 * i, 0, 28, 26));
        EXPECT_FALSE(button->image().isNull()) << "icon of button " << i;
        // The press alone fires it; no release follows.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(14, 13));
    }
    EXPECT_EQ(clicked, tags);
    clicked.clear();
    // The first button covers x 10 to 37 and the second starts at 45, so 40 hits the bar itself.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(40, 13)); // between two buttons
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 13));  // the left margin
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(bar.rectButton()->tag(), 2);
    EXPECT_EQ(bar.okButton()->tag(), 1);
    EXPECT_EQ(bar.cancelButton()->tag(), 0);
}

TEST(ToolContainer, ClickingAToolTwiceLeavesTheBarAlike)
{
    ToolContainer bar;
    bar.resize(258, 26);
    const QImage before = render(bar);
    // onToolClick() is called directly, without a mouse event. Equal pictures prove only that the
    // pair of clicks leaves no trace; a change that the second click undoes would pass too.
    bar.onToolClick(bar.arrowButton());
    bar.onToolClick(bar.arrowButton());
    EXPECT_EQ(render(bar), before);
}

TEST(SnipView, RegionBorderAndHandlesOnlyWhileAdjusting)
{
    SnipSharedState shared;
    SnipView view(shared);
    view.resize(400, 300);
    view.setImage(solid(view.size(), kGreen));
    view.setDrawingRect({50, 50, 100, 80}); // y up: Qt rows 170 to 250
    shared.captureState = kStateAdjusting;
    QImage shot = render(view);
    EXPECT_TRUE(near(shot.pixelColor(100, 210), kGreen)) << "the picture inside the region";
    EXPECT_EQ(shot.pixelColor(100, 300 - 1).alpha(), 0) << "nothing drawn outside the region";
    // The border is sampled between handles: row 230 lies between those at 210 and 250, column 120
    // between those at 100 and 150.
    EXPECT_TRUE(near(shot.pixelColor(50, 230), kBlue)) << "left border";
    EXPECT_TRUE(near(shot.pixelColor(120, 250), kBlue)) << "bottom border";
    // Handles are sampled a few pixels inside the region, off the blue border line: the top edge
    // is row 170 and the handle is read at row 173, where the picture would otherwise be green.
    EXPECT_TRUE(near(shot.pixelColor(100, 173), Qt::white)) << "top-middle handle";
    EXPECT_TRUE(near(shot.pixelColor(149, 247), Qt::white)) << "bottom-right handle";
    EXPECT_TRUE(near(shot.pixelColor(52, 211), Qt::white)) << "middle-left handle";

    // Only the shared state changes, with no call to the view, so the view has to read it when it
    // paints. The pixel at row 173 was white before and now shows the picture.
    shared.captureState = kStateAnnotating;
    shot = render(view);
    EXPECT_TRUE(near(shot.pixelColor(100, 173), kGreen)) << "no handles after a tool is chosen";
    EXPECT_TRUE(near(shot.pixelColor(50, 230), kBlue)) << "the border stays";

    view.setImage(QImage());
    shot = render(view);
    EXPECT_EQ(shot.pixelColor(100, 210).alpha(), 0) << "no picture, no highlight";
}

TEST(SnipView, OnePointRegionStillShowsItsBorderAndHandles)
{
    SnipSharedState shared;
    shared.captureState = kStateAdjusting;
    SnipView view(shared);
    view.resize(100, 100);
    view.setImage(solid(view.size(), kGreen));
    view.setDrawingRect({50, 50, 1, 1});
    const QImage shot = render(view);
    // In a view 100 high, y 50 to 51 is Qt row 49. Column 46 lies outside the region, so the
    // handle has to reach 4 pixels beyond it.
    EXPECT_TRUE(near(shot.pixelColor(50, 49), Qt::white)) << "eight handles on top of each other";
    EXPECT_TRUE(near(shot.pixelColor(46, 49), Qt::white));
}

TEST(SnipView, ToolBarAndTipPlacedInQtCoordinates)
{
    SnipSharedState shared;
    SnipView view(shared);
    view.resize(400, 300);
    view.setPanelFrame({0, 0, 400, 300});
    view.setupTool();
    ASSERT_TRUE(view.toolContainer());
    ASSERT_TRUE(view.tipView());
    EXPECT_TRUE(view.toolContainer()->isHidden());
    EXPECT_TRUE(view.tipView()->isHidden());

    view.setDrawingRect({200, 150, 150, 100});
    view.showToolkit();
    EXPECT_FALSE(view.toolContainer()->isHidden());
    // The bar ends at the region's right edge, 350 - 258 = 92, and its top, y 148, is 2 below the
    // region's bottom at 150.
    EXPECT_EQ(view.toolContainer()->geometry(), QRect(92, 300 - 122 - 26, 258, 26));
    // The bar follows the region while it is shown.
    view.setDrawingRect({10, 10, 100, 80});
    // The same placing would give x 110 - 258 = -148 and y 10 - 28 = -18; both are held at 0,
    // which is Qt row 300 - 26 = 274.
    EXPECT_EQ(view.toolContainer()->geometry(), QRect(0, 274, 258, 26))
        << "bottom-left: at the screen's corner";
    view.hideToolkit();
    EXPECT_TRUE(view.toolContainer()->isHidden());

    view.setDrawingRect({300, 200, 200, 200}); // partly off the view: the tip shows the visible part
    view.showTipAt({390, 290}, view.visibleRegion());
    // The tip's right edge meets the point's x, 390 - 100 = 290, and its top at y 289 is 1 below
    // the point. The text says 100 because only x 300 to 400 and y 200 to 300 of the region are in
    // view.
    EXPECT_EQ(view.tipView()->geometry(), QRect(290, 300 - 264 - 25, 100, 25));
    EXPECT_EQ(view.tipView()->text(), QStringLiteral("100X100"));
    EXPECT_FALSE(view.tipView()->isHidden());
}

TEST(SnipView, AnnotationLayerCoversTheVisibleRegionOnce)
{
    SnipSharedState shared;
    SnipView view(shared);
    view.resize(400, 300);
    view.setPanelFrame({1280, 256, 400, 300});
    view.setDrawingRect({50, 40, 100, 80});
    view.setupDrawPath();
    DrawPathView *layer = view.pathView();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->geometry(), QRect(50, 300 - 40 - 80, 100, 80));
    // Screen x 1340 loses the panel's 1280 and the region's 50; y 306 loses 256 and 40. The result
    // stays y up: a flip in the 80 high layer would give y 60.
    EXPECT_EQ(layer->rectFromScreen({1280 + 60, 256 + 50, 10, 10}), QRectF(10, 10, 10, 10));
    view.setDrawingRect({0, 0, 10, 10});
    view.setupDrawPath();
    EXPECT_EQ(view.pathView(), layer);
    EXPECT_EQ(layer->geometry(), QRect(50, 180, 100, 80)) << "the layer keeps its first region";
}

TEST(DrawPathView, ShapesInRedOnlyWhileAnnotating)
{
    SnipSharedState shared;
    shared.captureState = kStateAnnotating;
    DrawPathView layer(shared);
    layer.resize(200, 100);
    layer.setOrigins({0, 0}, {0, 0});
    // y up: the rectangle's top edge at y 60 is Qt row 40.
    layer.rectArray().append(DrawPathInfo::initWith({20, 20}, {80, 60}, kDrawRect));
    // It runs from y 20 to y 70, so the head belongs near Qt row 30 and the tail near row 80.
    layer.rectArray().append(DrawPathInfo::initWith({150, 20}, {150, 70}, kDrawArrow)); // upwards
    layer.rectArray().append(DrawPathInfo::initWith({100, 20}, {100, 90}, kDrawRect));  // no width
    QImage shot = render(layer);
    EXPECT_TRUE(near(shot.pixelColor(50, 40), Qt::red)) << "top edge";
    EXPECT_TRUE(near(shot.pixelColor(50, 80), Qt::red)) << "bottom edge";
    EXPECT_EQ(shot.pixelColor(50, 60).alpha(), 0) << "inside the rectangle";
    EXPECT_EQ(shot.pixelColor(100, 50).alpha(), 0) << "a zero-width rectangle draws nothing";
    EXPECT_TRUE(near(shot.pixelColor(150, 33), Qt::red)) << "the arrow's tip is up";
    // Both areas have the same size and the shaft runs through both, so clearly more red at the
    // top comes from the head.
    EXPECT_GT(redPixels(shot, QRect(143, 30, 15, 10)), redPixels(shot, QRect(143, 72, 15, 10)))
        << "the head is at the top";

    shared.captureState = kStateAdjusting;
    shot = render(layer);
    EXPECT_EQ(redPixels(shot, shot.rect()), 0) << "the layer shows nothing before a tool is chosen";
}

TEST(DrawPathView, TextAndTheFinishedPicture)
{
    SnipSharedState shared;
    shared.captureState = kStateAnnotating;
    DrawPathView layer(shared);
    layer.resize(300, 200);
    // Screen x 1020 minus the origin 1000 is column 20, and y 150 in a layer 200 high is Qt row
    // 50.
    layer.setOrigins({1000, 0}, {0, 0});
    // A text box from its top-left corner (1020, 150), 120 x 24; an editor closed empty adds nothing.
    layer.rectArray().append(
        DrawPathInfo::initWith({1020, 150}, {1140, 126}, QStringLiteral("Hello"), kDrawText));
    layer.rectArray().append(DrawPathInfo::initWith({1020, 100}, {1140, 76}, QString(), kDrawText));
    // The current shape is kept apart from rectArray(). On the layer it covers columns 200 to 280
    // and rows 120 to 180, which the checked area surrounds.
    layer.setCurrentInfo(DrawPathInfo::initWith({1200, 20}, {1280, 80}, kDrawRect));
    QImage shot = render(layer);
    EXPECT_GT(redPixels(shot, QRect(20, 50, 120, 24)), 10) << "the text, Qt rows 50 to 74";
    EXPECT_EQ(redPixels(shot, QRect(20, 100, 120, 24)), 0) << "the empty text";
    EXPECT_GT(redPixels(shot, QRect(195, 115, 90, 70)), 0) << "the shape being dragged";

    // Into the panel's picture, clipped: the shape being dragged is not part of the result.
    QImage picture = solid({300, 200}, Qt::white);
    {
        QPainter painter(&picture);
        layer.drawFinishCommentInRect(painter, QRectF(0, 0, 300, 200), 200);
    }
    EXPECT_GT(redPixels(picture, QRect(20, 50, 120, 24)), 10);
    EXPECT_EQ(redPixels(picture, QRect(195, 115, 90, 70)), 0);
    QImage clipped = solid({300, 200}, Qt::white);
    {
        QPainter painter(&clipped);
        // This rectangle is y up as well: 0 to 130 leaves Qt rows 70 to 200 open, so the check
        // covers rows 50 to 69, the cut part of the text.
        layer.drawFinishCommentInRect(painter, QRectF(0, 0, 300, 130), 200); // ends below the text
    }
    EXPECT_EQ(redPixels(clipped, QRect(20, 50, 120, 20)), 0) << "cut at the region's border";
}

TEST(DrawPathView, PenStrokes)
{
    SnipSharedState shared;
    shared.captureState = kStateAnnotating;
    DrawPathView layer(shared);
    layer.resize(100, 100);
    layer.rectArray().append(DrawPathInfo::initWith(QList<QPointF>{{10, 10}}, kDrawPen));
    QImage shot = render(layer);
    EXPECT_EQ(redPixels(shot, shot.rect()), 0) << "a single point strokes nothing visible";
    layer.rectArray().append(DrawPathInfo::initWith(QList<QPointF>{{20, 80}, {80, 80}}, kDrawPen));
    shot = render(layer);
    EXPECT_TRUE(near(shot.pixelColor(50, 20), Qt::red)) << "y 80 up is Qt row 20";
}

TEST(SimpleLabelView, DarkBoxWithWhiteText)
{
    SimpleLabelView tip;
    tip.resize(100, 25);
    QImage shot = render(tip);
    // value() is the brightest channel, so a value below 60 means all three are dark. No text is
    // set yet, so this is the box alone.
    EXPECT_LT(shot.pixelColor(50, 3).value(), 60);
    EXPECT_GT(shot.pixelColor(50, 3).alpha(), 180);
    int white = 0;
    tip.setText(QStringLiteral("320X240"));
    shot = render(tip);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 25; ++y)
            white += shot.pixelColor(x, y).value() > 200 ? 1 : 0;
    EXPECT_GT(white, 10);
}
