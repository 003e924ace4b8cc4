/*
 * Tests the view through what it exposes: the static geometry and colour helpers are called
 * directly, rendered bitmaps are read pixel by pixel, and the lifecycle tests count renders. The
 * helpers build messages in memory, and PlacedDrawView presets the start and display sizes so that
 * drawLineAndTextWith renders at once, with no window shown. The pixel tests put a 1280 x 720
 * message into a 640 x 360 bitmap, so message coordinates halve.
 */
#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/Messages/PPTModel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The view keeps only a weak pointer, so a test that waits for a later render must hold the result
// in a local.
std::shared_ptr<PPTModel> message(double width, double height)
{
    auto model = std::make_shared<PPTModel>();
    model->messageBody->width = width;
    model->messageBody->height = height;
    return model;
}

// Width and points are in message units, before any scaling.
void addLine(PPTModel &model, const QString &color, double width, const QList<QPointF> &points)
{
    auto line = std::make_shared<CmdDrawLine>();
    line->color = color;
    line->lineWidth = width;
    line->lineArray() = points;
    model.messageBody->cmdSet()->cmdDrawLineArray << line;
}

void addText(PPTModel &model, const QString &text, double x, double y, qint64 size)
{
    auto item = std::make_shared<CmdDrawText>();
    item->text = text;
    item->pointX = x;
    item->pointY = y;
    item->textFontSize = size;
    model.messageBody->cmdSet()->cmdDrawTextArray << item;
}

// A view whose start size is known, as after its first drawing pass, on a 1440 x 900 display.
class PlacedDrawView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(640, 480);
        // This is what a 1280 x 720 message takes up in the 640 x 480 view, which makes the ratio
        // 2 and the scale 0.5. The display size below leaves text sizes unreduced.
        view.setStartSize(QSizeF(640, 360));
        view.setDispalySize(QSizeF(1440, 900));
    }
    QVDrawView view;
};

TEST(QVDrawViewGeometry, PageIsFittedAndScaledIntoTheView)
{
    struct Case
    {
        QSizeF body;
        QRectF rect;
        double scale;
    };
    // The wide body leaves (480 - 360) / 2 = 60 above it. The tall one is scaled by 480 / 1280 to
    // a width of 270, leaving 185 on the left. The last is first cut to 640 x 480 and fills the
    // view exactly.
    const Case cases[] = {
        {{1280, 720}, {0, 60, 640, 360}, 0.5},
        {{720, 1280}, {185, 0, 270, 480}, 0.375},
        {{640.9, 480.2}, {0, 0, 640, 480}, 1.0},
    };
    for (const Case &c : cases) {
        // No start size is set, so nothing is rendered here; the fit is computed all the same.
        QVDrawView view;
        view.resize(640, 480);
        auto model = message(c.body.width(), c.body.height());
        view.drawLineAndTextWith(model);
        EXPECT_EQ(view.fittedRect(), c.rect) << c.body.width();
        EXPECT_DOUBLE_EQ(view.scale(), c.scale) << c.body.width();
    }
}

TEST(QVDrawViewGeometry, CatmullRomControlPoints)
{
    QList<QPointF> first, second;
    QVDrawView::computeCatmullRomControlPoints(first, second, 0.5, {QPointF(0, 0), QPointF(10, 0)}, 0, 2);
    EXPECT_EQ(first, QList<QPointF>{QPointF(0, 0)}) << "two points: the ends themselves, on the segment";
    EXPECT_EQ(second, QList<QPointF>{QPointF(10, 0)});

    first.clear();
    second.clear();
    QVDrawView::computeCatmullRomControlPoints(
        first, second, 0.5, {QPointF(0, 0), QPointF(4, 4), QPointF(4, 4), QPointF(8, 0)}, 0, 4);
    // Four points make three segments. The middle one has length zero, which gives the third a
    // zero distance to its outer neighbour and sends it to the fallback.
    ASSERT_EQ(first.size(), 3);
    for (const QList<QPointF> &list : {first, second})
        for (const QPointF &p : list)
            EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << "equal points never divide by zero";
    EXPECT_EQ(first.at(2), QPointF(4, 4)) << "after a zero-length step the point is its own control point";

    first.clear();
    second.clear();
    QVDrawView::computeCatmullRomControlPoints(first, second, 0.5,
                                               {QPointF(0, 0), QPointF(1, 1), QPointF(2, 2)}, 0, 3);
    for (const QPointF &p : first + second)
        EXPECT_NEAR(p.x(), p.y(), 1e-9) << "points on a line keep their controls on it";

    // Only the first list is emptied, since the second still holds the previous case's points and
    // is not checked again.
    first.clear();
    QVDrawView::computeCatmullRomControlPoints(first, second, 0.5, {QPointF(1, 1)}, 0, 1);
    EXPECT_TRUE(first.isEmpty());
}

TEST(QVDrawViewGeometry, TextShrinksOnlyOnSmallDisplays)
{
    // 1440 x 900 is the boundary itself, where the factor is exactly 1; the larger display is
    // capped to the same area.
    EXPECT_DOUBLE_EQ(QVDrawView::displayTextSize(24, QSizeF(1440, 900)), 24);
    EXPECT_DOUBLE_EQ(QVDrawView::displayTextSize(24, QSizeF(2560, 1440)), 24);
    EXPECT_NEAR(QVDrawView::displayTextSize(24, QSizeF(1280, 800)), 24 * std::sqrt(1024000.0 / 1296000.0),
                1e-9);
}

TEST(QVDrawViewColours, NamesMapToTheirColoursAndUnknownIsRed)
{
    const std::pair<const char *, QColor> cases[] = {
        {"black", Qt::black},
        {"blue", Qt::blue},
        {"red", Qt::red},
        {"blackHighlight", QColor(0xD3, 0xD3, 0xD3)},
        {"blueHighlight", QColor(0x00, 0xBF, 0xFF)},
        {"redHighlight", QColor(0xFA, 0x80, 0x72)},
        {"green", Qt::red},
        {"", Qt::red},
    };
    for (const auto &[name, colour] : cases)
        EXPECT_EQ(QVDrawView::lineColor(QString::fromLatin1(name)), colour) << name;
}

TEST_F(PlacedDrawView, StrokesArePaintedInTheirColours)
{
    auto model = message(1280, 720);
    addLine(*model, QStringLiteral("blueHighlight"), 20, {QPointF(100, 100), QPointF(600, 100)});
    addLine(*model, QStringLiteral("green"), 20, {QPointF(100, 400), QPointF(600, 400)});
    addLine(*model, QStringLiteral("black"), 20, {QPointF(700, 300)});
    view.drawLineAndTextWith(model);
    const QImage bitmap = view.bitmap();
    ASSERT_EQ(bitmap.size(), QSize(640, 360));
    // The blue line runs from (50, 50) to (300, 50) in bitmap pixels and covers 5 pixels to either
    // side, so (175, 50) is in its middle, (175, 65) lies 10 below its lower edge and (40, 50)
    // lies 10 left of its start.
    EXPECT_EQ(bitmap.pixelColor(175, 50), QColor(0x00, 0xBF, 0xFF));
    EXPECT_EQ(bitmap.pixelColor(175, 200), QColor(Qt::red));
    EXPECT_EQ(bitmap.pixelColor(350, 150).alpha(), 0) << "a one-point line draws nothing";
    EXPECT_EQ(bitmap.pixelColor(175, 65).alpha(), 0) << "a 20-unit line is 10 pixels wide at scale 0.5";
    EXPECT_EQ(bitmap.pixelColor(40, 50).alpha(), 0) << "flat caps end at the first point";
}

TEST_F(PlacedDrawView, TextsAreRedWithTheirPointAtTheTopLeft)
{
    auto model = message(1280, 720);
    // The point lands at (200, 100) in the bitmap, the limits counted against below, and the size
    // comes to 24 pixels.
    addText(*model, QStringLiteral("WWWW"), 400, 200, 48);
    view.drawLineAndTextWith(model);
    const QImage bitmap = view.bitmap();
    int red = 0;
    int above = 0;
    int left = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor c = bitmap.pixelColor(x, y);
            // Faint edge pixels from smoothing are passed over, as their colour is too imprecise
            // to judge.
            if (c.alpha() < 128)
                continue;
            EXPECT_GT(c.red(), 200);
            EXPECT_LT(c.green(), 60);
            red += 1;
            above += y < 100;
            left += x < 200;
        }
    }
    // A low count proves that something was drawn without depending on the font's exact shapes.
    EXPECT_GT(red, 50);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(left, 0);
}

TEST_F(PlacedDrawView, HostileNumbersAreBoundedToWhatTheBitmapCanShow)
{
    // Body 1280 x 720 into a 640 x 360 bitmap: scale 0.5, ratio 2.
    const QSizeF bitmap(640, 360);
    const double diagonal = std::hypot(640, 360);
    const double huge = 9e18;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto line = std::make_shared<CmdDrawLine>();
    line->lineWidth = 20;
    line->lineArray() = {QPointF(100, 100), QPointF(600, 100), QPointF(1280, 720)};
    QVDrawView::Stroke stroke = QVDrawView::strokeOf(*line, 2, 0.5, bitmap);
    EXPECT_EQ(stroke.width, 10) << "what a page shows stays as it is";
    EXPECT_EQ(stroke.points, (QList<QPointF>{QPointF(50, 50), QPointF(300, 50), QPointF(640, 360)}));

    // Once halved and bounded these become (-640, 720), (1280, -360), (-640, 720) and (-640, 720):
    // the value that is not a number takes the low end and infinity the high one.
    line->lineArray() = {QPointF(-huge, huge), QPointF(1e7, -1e7), QPointF(nan, 3000), QPointF(-2000, inf)};
    for (const double width : {1e6, huge, inf, -1e6, nan}) {
        line->lineWidth = width;
        stroke = QVDrawView::strokeOf(*line, 2, 0.5, bitmap);
        // Comparisons with a value that is not a number are false, so these checks also fail if
        // such a width comes out.
        EXPECT_GE(stroke.width, 0) << width;
        EXPECT_LE(stroke.width, 4 * diagonal) << width;
        ASSERT_EQ(stroke.points.size(), 4);
        for (const QPointF &p : stroke.points) {
            EXPECT_TRUE(p.x() >= -640 && p.x() <= 1280 && p.y() >= -360 && p.y() <= 720)
                << p.x() << " " << p.y();
        }
    }
}

TEST_F(PlacedDrawView, BoundedStrokesPaintWhatTheirNumbersWould)
{
    // Renders a new message at once in the fixture's view and returns the image, so that whole
    // images can be compared. Distant coordinates are moved to the bound: 1e9 and 2560 both end at
    // x = 1280 in the bitmap.
    const auto render = [&](double width, const QList<QPointF> &points) {
        auto model = message(1280, 720);
        addLine(*model, QStringLiteral("blue"), width, points);
        view.drawLineAndTextWith(model);
        return view.bitmap();
    };
    // A pen wider than any distance on the page covers all of it, wherever its points are.
    const QImage covered = render(1e6, {QPointF(-1e7, 300), QPointF(640, 9e6), QPointF(1e7, -3e6),
                                        QPointF(200, 200), QPointF(-5e6, -5e6)});
    // The pen is cut to about 2937 pixels and the points are pulled to within one bitmap side of
    // the page, yet every pixel must still be plain blue.
    ASSERT_EQ(covered.size(), QSize(640, 360));
    int uncovered = 0;
    for (int y = 0; y < covered.height(); ++y)
        for (int x = 0; x < covered.width(); ++x)
            uncovered += covered.pixelColor(x, y) != QColor(Qt::blue);
    EXPECT_EQ(uncovered, 0);

    // A line that runs far off the page paints the page as a line to its edge's neighbourhood does.
    EXPECT_EQ(render(20, {QPointF(200, 200), QPointF(1e9, 200)}),
              render(20, {QPointF(200, 200), QPointF(2560, 200)}));
    // The bound puts this line at y = -360, far out of reach of its 10-pixel pen; the line without
    // points supplies the blank image to compare with.
    EXPECT_EQ(render(20, {QPointF(-1e9, -1e9), QPointF(1e9, -1e9)}), render(0, {}))
        << "a line far beyond the page paints nothing on it";
}

TEST(QVDrawViewLifecycle, RendersOnChangeAndResizeButNeverWhileNothingChanges)
{
    QVDrawView view;
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto model = message(1280, 720);
    addLine(*model, QStringLiteral("red"), 4, {QPointF(0, 0), QPointF(1280, 720)});

    view.drawLineAndTextWith(model);
    EXPECT_EQ(view.renderCount(), 0u) << "the start size is not known before the first drawing pass";
    // The first drawing pass stores the start size and queues this render, so the test has to let
    // the event loop run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.renderCount() == 1; }));
    EXPECT_EQ(view.startSize(), QSizeF(640, 360));
    EXPECT_FALSE(view.bitmap().isNull());

    // The short wait lets zero-delay timers fire, so a render queued by mere painting would show
    // up in the count.
    for (int i = 0; i < 5; ++i) {
        view.repaint();
        QTest::qWait(10);
    }
    EXPECT_EQ(view.renderCount(), 1u);

    view.resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.renderCount() == 2; }));
    // 800 wide at 16 to 9 gives 450, less than the view's 600, so the width decides.
    EXPECT_EQ(view.bitmap().size(), QSize(800, 450));

    view.drawLineAndTextWith(nullptr);
    EXPECT_TRUE(view.bitmap().isNull());
    EXPECT_TRUE(view.hasBitmapLayer()) << "clearing keeps the layer";
}

TEST(QVDrawViewLifecycle, ZeroBodySizeRendersNothing)
{
    QVDrawView view;
    view.resize(640, 480);
    // With the start size given, the zero width is what holds the render back.
    view.setStartSize(QSizeF(640, 480));
    view.drawLineAndTextWith(message(0, 720));
    EXPECT_EQ(view.renderCount(), 0u);
}

} // namespace
