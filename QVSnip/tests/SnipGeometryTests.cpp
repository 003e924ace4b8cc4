// The snip's geometry in its own y-up coordinates: the numbers are those the capture is specified in.
#include "NSColor+Helper.h"
#include "SnipHandles.h"
#include "SnipLayout.h"
#include "SnipShapes.h"
#include "SnipUtil.h"
#include "SnipWindowList.h"

#include <gtest/gtest.h>

#include <QDebug>

using namespace QVSnip;

namespace {
// Turns a rectangle into text at the stream's default six significant digits. This hides rounding
// in the last places, keeps the sign of negative sizes and makes a failure easy to read.
std::string text(const QRectF &r)
{
    QString out;
    QDebug(&out).nospace() << r.x() << "," << r.y() << "," << r.width() << "," << r.height();
    return out.toStdString();
}
} // namespace

TEST(SnipUtil, RectangleHelpers)
{
    // A negative size means the rectangle extends left or down from its origin: x becomes 10 - 4 =
    // 6 and y becomes 20 - 6 = 14.
    EXPECT_EQ(SnipUtil::uniformRect({10, 20, -4, -6}), QRectF(6, 14, 4, 6));
    EXPECT_EQ(SnipUtil::uniformRect({10, 20, 4, -6}), QRectF(10, 14, 4, 6));
    EXPECT_EQ(SnipUtil::rectToZero({10, 20, 4, 6}), QRectF(0, 0, 4, 6));
    // Min edges inside, max edges outside.
    const QRectF r(10, 10, 5, 5);
    // Leaving out the max edges means that a point on the border between two adjoining rectangles
    // belongs to one of them and not to both.
    EXPECT_TRUE(SnipUtil::isPointInRect({10, 10}, r));
    EXPECT_TRUE(SnipUtil::isPointInRect({14.9, 14.9}, r));
    EXPECT_FALSE(SnipUtil::isPointInRect({15, 12}, r));
    EXPECT_FALSE(SnipUtil::isPointInRect({12, 15}, r));
    // The result is the square of the distance, 3 * 3 + 4 * 4 = 25, so limits compared with it
    // must be squared too.
    EXPECT_EQ(SnipUtil::pointDistance({1, 2}, {4, 6}), 25);
    // The window server's y-down rectangle of a 1024-high primary screen.
    EXPECT_EQ(SnipUtil::cgWindowRectToScreenRect({100, 100, 400, 300}, 1024), QRectF(100, 624, 400, 300));
}

TEST(SnipHandles, CentresOfTheEightHandles)
{
    const QRectF r(100, 100, 200, 100);
    // Codes run from left to right and from top to bottom, skipping the centre. As y points up,
    // the top row has the larger y, 200, and the bottom row 100.
    const QPointF expected[] = {{100, 200}, {200, 200}, {300, 200}, {100, 150},
                                {300, 150}, {100, 100}, {200, 100}, {300, 100}};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(dragPointCenter(code, r), expected[code]) << code;
    // Code 8 means moving and -1 means nothing grabbed; neither has a handle, and both give the
    // origin. A caller has to check the code first, because (0, 0) can also be a real position.
    EXPECT_EQ(dragPointCenter(8, r), QPointF(0, 0));
    EXPECT_EQ(dragPointCenter(-1, r), QPointF(0, 0));
}

// A press yields a handle code from 0 to 7, 8 for moving the region, or -1 when it grabs nothing.
// The band just inside the edges can yield -1 as well, so being inside the region is not enough to
// move it.
TEST(SnipHandles, PickRule)
{
    struct Case
    {
        const char *what;
        QRectF region;
        QPointF press;
        int expected;
    };
    const QRectF big(100, 100, 200, 100);
    // The corner at (100, 200) is hit from 5 points off on both axes but not from 12. A region 16
    // wide has no room left between two 8-point insets, so it moves from anywhere inside, even
    // beside a handle. In the last row the handles at (0, 17) and (8.5, 17) are both 4.25 away
    // along x, and the lower code wins.
    const Case cases[] = {
        {"5 points outside the top-left corner", big, {95, 205}, 0},
        {"5 points outside the bottom-right corner", big, {305, 95}, 7},
        {"on the top-middle handle", big, {200, 203}, 1},
        {"12 points outside a corner", big, {88, 212}, -1},
        {"12 points outside an edge", big, {200, 88}, -1},
        {"midway between two handles on the top edge", big, {150, 200}, -1},
        {"midway on the left edge, just inside", big, {102, 125}, -1},
        {"well inside", big, {200, 150}, 8},
        {"just inside the 8-point inset", big, {108, 108}, 8},
        {"a region 16 wide moves from anywhere inside", {100, 100, 16, 50}, {101, 101}, 8},
        {"a region 16 high moves from its corner", {100, 100, 50, 16}, {149, 115}, 8},
        {"a small region's handle from outside", {100, 100, 16, 50}, {97, 97}, 5},
        {"a tie goes to the lower code", {0, 0, 17, 17}, {4.25, 17.5}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dragDirectionFromPoint(c.press, c.region), c.expected) << c.what;
}

// Each row is one drag event fed to applyDrag. The result has to carry everything the next event
// needs: the signed rectangle, the region to show and the point to measure from.
TEST(SnipHandles, ResizeAndMove)
{
    const QRectF frame(0, 0, 1280, 1024);
    const QRectF r(100, 100, 200, 100);
    struct Case
    {
        const char *what;
        // The handle that is held, 0 to 7, or 8 for the whole region.
        int d;
        QRectF drag;
        QPointF start, pointer;
        // The first may have a negative size after a flip; the second is normalised and at least 1
        // point wide and high.
        QRectF dragRect, region;
        // Becomes the start of the next event. It equals the pointer except where a move was
        // stopped by the frame.
        QPointF endPoint;
    };
    // In the top-left flip the pointer moves 300 right and 150 down: the left edge goes to 400,
    // the width to 200 - 300 = -100 and the height to 100 - 150 = -50, which normalises to (300,
    // 50, 100, 50). In the move to the top edge y stops at 1024 - 100 = 924, so 824 of the 950
    // points are used and the end point is 150 + 824 = 974.
    const Case cases[] = {
        {"bottom-right outwards",
         7,
         r,
         {300, 100},
         {350, 80},
         {100, 80, 250, 120},
         {100, 80, 250, 120},
         {350, 80}},
        {"top edge up", 1, r, {200, 200}, {200, 230}, {100, 100, 200, 130}, {100, 100, 200, 130}, {200, 230}},
        {"left edge in",
         3,
         r,
         {100, 150},
         {150, 150},
         {150, 100, 150, 100},
         {150, 100, 150, 100},
         {150, 150}},
        {"top-left past the bottom-right flips",
         0,
         r,
         {100, 200},
         {400, 50},
         {400, 100, -100, -50},
         {300, 50, 100, 50},
         {400, 50}},
        {"bottom edge past the top flips",
         6,
         r,
         {200, 100},
         {200, 260},
         {100, 260, 200, -60},
         {100, 200, 200, 60},
         {200, 260}},
        {"right edge onto the left: never below 1 point",
         4,
         r,
         {300, 150},
         {100.5, 150},
         {100, 100, 0.5, 100},
         {100, 100, 1, 100},
         {100.5, 150}},
        {"a width between -1 and 0 becomes 1",
         4,
         r,
         {300, 150},
         {99.5, 150},
         {100, 100, -0.5, 100},
         {100, 100, 1, 100},
         {99.5, 150}},
        {"move", 8, r, {200, 150}, {230, 170}, {130, 120, 200, 100}, {130, 120, 200, 100}, {230, 170}},
        {"move stops at the left edge",
         8,
         r,
         {200, 150},
         {50, 150},
         {0, 100, 200, 100},
         {0, 100, 200, 100},
         {100, 150}},
        {"move stops at the top edge",
         8,
         r,
         {200, 150},
         {200, 1100},
         {100, 924, 200, 100},
         {100, 924, 200, 100},
         {200, 974}},
        {"move back from the edge starts at once",
         8,
         {0, 100, 200, 100},
         {100, 150},
         {110, 150},
         {10, 100, 200, 100},
         {10, 100, 200, 100},
         {110, 150}},
        {"a resize is not clamped",
         2,
         r,
         {300, 200},
         {1400, 1100},
         {100, 100, 1300, 1000},
         {100, 100, 1300, 1000},
         {1400, 1100}},
    };
    for (const Case &c : cases) {
        const DragStep step = applyDrag(c.d, c.drag, c.start, c.pointer, frame);
        // Compared as text, so the sign of a flipped rectangle has to match too.
        EXPECT_EQ(text(step.dragWindowRect), text(c.dragRect)) << c.what;
        EXPECT_EQ(text(step.region), text(c.region)) << c.what;
        EXPECT_EQ(step.endPoint, c.endPoint) << c.what;
    }
}

// The bar is 258 by 26 and its y lies 28 below the region's. Neither coordinate may drop below 0,
// so a low or far-left region gets the bar over itself or sticking out to its right.
TEST(SnipLayout, ToolBarAtEachScreenEdge)
{
    struct Case
    {
        const char *what;
        QRectF region;
        QRectF expected;
    };
    // For the first row x is 500 + 200 - 258 = 442 and y is 300 - 28 = 272. A region at x 0 that
    // is 100 wide would give -158, which becomes 0.
    const Case cases[] = {
        {"under the region, right-aligned", {500, 300, 200, 100}, {442, 272, 258, 26}},
        {"region on the bottom edge: at y 0 over its lower part", {500, 10, 200, 100}, {442, 0, 258, 26}},
        {"exactly 28 above the bottom", {500, 28, 200, 100}, {442, 0, 258, 26}},
        {"region at the far left, narrower than the bar: at x 0", {0, 300, 100, 50}, {0, 272, 258, 26}},
        {"region whose right edge is 258 from the left", {100, 300, 158, 50}, {0, 272, 258, 26}},
        {"region on the right edge", {1080, 500, 200, 100}, {1022, 472, 258, 26}},
        {"region on the top edge", {500, 924, 200, 100}, {442, 896, 258, 26}},
        {"bottom-left corner", {0, 0, 50, 50}, {0, 0, 258, 26}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toolkitFrame(c.region), c.expected) << c.what;
}

// The tip is 100 by 25 and starts at the pointer. Where it would cross the right or top edge it
// moves 100 left or 26 down, and the left and bottom edges are applied after that, so they win on
// a screen too small for both.
TEST(SnipLayout, SizeTipAtEachScreenEdge)
{
    struct Case
    {
        const char *what;
        QPointF pointer;
        QRectF panel;
        QRectF expected;
    };
    const QRectF primary(0, 0, 1280, 1024);
    // This panel does not start at the origin, so the limits have to come from its own edges: 1280
    // + 1024 = 2304 on the right and 256 + 768 = 1024 at the top.
    const QRectF second(1280, 256, 1024, 768);
    // At x 1200 the tip would end at 1300, past 1280, so it starts at 1100. At x 1180 it ends
    // exactly on the edge and stays. On the narrow screen 60 - 100 = -40 and 10 - 26 = -16 are
    // both brought back to 0.
    const Case cases[] = {
        {"at the pointer", {500, 500}, primary, {500, 500, 100, 25}},
        {"near the right edge: 100 to the left", {1200, 500}, primary, {1100, 500, 100, 25}},
        {"near the top edge: 26 down", {500, 1000}, primary, {500, 974, 100, 25}},
        {"near the top-right corner", {1250, 1010}, primary, {1150, 984, 100, 25}},
        {"exactly 100 from the right stays", {1180, 500}, primary, {1180, 500, 100, 25}},
        {"second screen, top-right corner", {2290, 1020}, second, {2190, 994, 100, 25}},
        {"never left of the screen", {1275, 300}, second, {1280, 300, 100, 25}},
        {"never below the screen", {1500, 200}, second, {1500, 256, 100, 25}},
        {"a narrow screen shifted left past its edge comes back", {60, 10}, {0, 0, 120, 30}, {0, 0, 100, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tipFrame(c.pointer, c.panel), c.expected) << c.what;
    EXPECT_EQ(tipText({0, 0, 320, 240}), QStringLiteral("320X240"));
    // Fractions are cut off and not rounded: 10.9 shows as 10.
    EXPECT_EQ(tipText({3.5, 1, 10.9, 20.2}), QStringLiteral("10X20"));
}

// Only the width decides whether there is a shape: 0 and 0.09 give none whatever the height, while
// a height of 0 is accepted. Negative sizes are normalised, so (100, 100, -60, -40) starts at (40,
// 60).
TEST(SnipShapes, RectangleAndEllipseThreshold)
{
    EXPECT_FALSE(boxShape({100, 100, 0, -50})) << "dragged straight down: nothing";
    EXPECT_FALSE(boxShape({100, 100, 0.09, 50}));
    // Ends the test before the empty result would be dereferenced below.
    ASSERT_TRUE(boxShape({100, 100, 60, 0})) << "dragged straight across: a line";
    EXPECT_EQ(*boxShape({100, 100, 60, 0}), QRectF(100, 100, 60, 0));
    EXPECT_EQ(*boxShape({100, 100, -60, -40}), QRectF(40, 60, 60, 40));
}

// The rectangle carries the tail as its origin and the signed way to the tip as its size, so the
// signs give the direction.
TEST(SnipShapes, ArrowThresholdAndDirection)
{
    // The diagonal is about 5.7 long and still refused, whereas 5 along one axis is enough further
    // down: the axes are tested separately, not the length.
    EXPECT_FALSE(arrowShape({10, 10, 4, 4})) << "4 right and 4 up: nothing";
    EXPECT_FALSE(arrowShape({10, 10, -4.9, 4.9}));

    const auto shortArrow = arrowShape({10, 10, 5, 0});
    ASSERT_TRUE(shortArrow);
    // The outline starts at the tail, then comes the tip, then the corners of the head with the
    // notch between them at index 3. The size is asserted before these are indexed.
    ASSERT_EQ(shortArrow->size(), 6);
    EXPECT_EQ(shortArrow->at(0), QPointF(10, 10));
    EXPECT_EQ(shortArrow->at(1), QPointF(15, 10)) << "5 points long";
    // The head's corners lie 8 behind the tip and 5 to either side: 15 - 8 = 7, which is behind
    // the tail at 10 because the arrow is so short.
    EXPECT_NEAR(shortArrow->at(2).x(), 7, 1e-9) << "the head reaches 3 points behind the tail";
    EXPECT_NEAR(shortArrow->at(2).y(), 15, 1e-9);
    EXPECT_NEAR(shortArrow->at(4).y(), 5, 1e-9);
    EXPECT_NEAR(shortArrow->at(3).x(), 13, 1e-9) << "the notch 2 points behind the tip";

    const auto leftwards = arrowShape({100, 50, -50, 0});
    ASSERT_TRUE(leftwards);
    EXPECT_NEAR(leftwards->at(1).x(), 50, 1e-9);
    // Pointing left, "behind the tip" means a larger x, so the comparison fails if the head is not
    // turned with the shaft.
    EXPECT_GT(leftwards->at(2).x(), leftwards->at(1).x())
        << "the head opens towards the tail: it points left";

    const auto upwards = arrowShape({100, 50, 0, 40});
    ASSERT_TRUE(upwards);
    EXPECT_NEAR(upwards->at(1).x(), 100, 1e-9);
    EXPECT_NEAR(upwards->at(1).y(), 90, 1e-9) << "y up: the tip is above the tail";
    // Here the head has to lie below the tip at y 90.
    EXPECT_LT(upwards->at(2).y(), upwards->at(1).y());
}

// The text box case shifts the origin to (105, 201) and then normalises the height of -24, which
// puts the lower edge at 201 - 24 = 177.
TEST(SnipShapes, PenAndTextBox)
{
    EXPECT_EQ(penShape(QPolygonF{{1, 1}}).length(), 0) << "one point strokes nothing";
    // A 3-4-5 triangle, so the length comes out exact.
    EXPECT_EQ(penShape(QPolygonF{{1, 1}, {4, 5}}).length(), 5) << "two points: one segment";
    // The editor's box from its top-left corner: (+5, +1), normalised.
    EXPECT_EQ(textBox({100, 200, 120, -24}), QRectF(105, 177, 120, 24));
}

// The two rows with an empty type differ only in the flag and show it deciding between 0 and 101.
// The last row shows that the flag has no say once the type is known.
TEST(SnipWindowList, LayersFromWindowTypes)
{
    struct Case
    {
        QByteArray type;
        bool overrideRedirect;
        std::int32_t layer;
    };
    const Case cases[] = {
        {"_NET_WM_WINDOW_TYPE_DESKTOP", false, kDesktopLayer},
        {"_NET_WM_WINDOW_TYPE_NORMAL", false, 0},
        {"_NET_WM_WINDOW_TYPE_DIALOG", false, 0},
        {"", false, 0},
        {"_NET_WM_WINDOW_TYPE_UTILITY", false, 3},
        {"_NET_WM_WINDOW_TYPE_DOCK", false, 20},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", false, 25},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", true, 101},
        {"", true, 101},
        {"_NET_WM_WINDOW_TYPE_NORMAL", true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(layerForWindowType(c.type, c.overrideRedirect), c.layer) << c.type.constData();
}

TEST(SnipWindowList, HighlightSearch)
{
    // The height of the primary screen, used to flip the windows' y-down bounds into the y-up
    // coordinates of pointer and result.
    const qreal H = 1024;
    const QRectF screen(0, 0, 1280, 1024);
    // Window-server coordinates, front to back.
    const QList<SnipWindowInfo> windows{
        {{0, 0, 1280, 30}, 20},     // a dock across the top, smaller than the screen
        {{0, 0, 1280, 1024}, 25},   // a layer above normal windows as large as the screen
        {{100, 100, 400, 300}, 0},  // a normal window
        {{1200, 900, 300, 200}, 0}, // a normal window past the screen's corner
        {{0, 0, 1280, 1024}, kDesktopLayer},
    };
    struct Case
    {
        const char *what;
        QPointF pointer;
        QRectF expected;
    };
    // The point (200, 700) also lies in the screen-sized layer 25 window, which comes earlier in
    // the list, so the row passes only if that one is skipped. The dock ends up at y 1024 - 30 =
    // 994. The window past the corner gets 1024 - 900 - 200 = -76 and is returned uncut.
    const Case cases[] = {
        {"over the normal window", {200, 700}, {100, 624, 400, 300}},
        {"over the dock", {200, 1010}, {0, 994, 1280, 30}},
        {"only over the desktop and the screen-sized layer: the whole screen", {800, 500}, screen},
        {"a window past the screen is proposed whole (the view clips it)",
         {1250, 100},
         {1200, -76, 300, 200}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(highlightRect(windows, c.pointer, screen, H), c.expected) << c.what;
}

// Scaling has to start from the corner of the right screen; dividing the whole coordinate by the
// ratio would be correct only for a screen at the origin.
TEST(SnipWindowList, DevicePixelsBecomeLogicalByTheRatioOfTheirScreen)
{
    // Screen 0 at twice the density, 1280 x 1024 device pixels; screen 1 to its right.
    const SnipScreenScale dense{{0, 0, 640, 512}, 2};
    struct Case
    {
        const char *what;
        SnipScreenScale right;
        QRectF device, logical;
    };
    // On the dense right screen x is 1280 + (1480 - 1280) / 2 = 1380 and y is 150 / 2 = 75. The
    // last row starts left of both screens, so the first one's ratio applies and -50 becomes -25.
    const Case cases[] = {
        {"on the dense screen", {{1280, 0, 1024, 768}, 1}, {100, 100, 400, 300}, {50, 50, 200, 150}},
        {"on a plain screen beside it",
         {{1280, 0, 1024, 768}, 1},
         {1480, 150, 300, 200},
         {1480, 150, 300, 200}},
        {"on a dense screen, about its own corner",
         {{1280, 0, 512, 384}, 2},
         {1480, 150, 300, 200},
         {1380, 75, 150, 100}},
        {"past every screen: by the first one",
         {{1280, 0, 1024, 768}, 1},
         {-50, 10, 100, 100},
         {-25, 5, 50, 50}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceToLogicalRect(c.device, {dense, c.right}), c.logical) << c.what;
    // Without any screen there is no ratio to apply, and the rectangle comes back unchanged.
    EXPECT_EQ(deviceToLogicalRect({1, 2, 3, 4}, {}), QRectF(1, 2, 3, 4));
}

TEST(SnipColor, FromInt)
{
    // Red is in the highest of the three bytes: 0x11 is 17, 0x91 is 145 and 0xFE is 254.
    EXPECT_EQ(colorFromInt(0x1191FE), QColor(17, 145, 254, 255));
    EXPECT_EQ(colorFromInt(0x7F1191FE), QColor(17, 145, 254, 255)) << "bits above 24 are ignored";
    // The number carries no opacity; the colour is opaque even though its top byte is 0.
    EXPECT_EQ(colorFromInt(0x1191FE).alpha(), 255);
}
