/*
 * Checks the helpers that build, convert, transform and fill QPainterPath objects. Most tests
 * compare the path's raw element list, which exposes a doubled closing line or a wrong control
 * point that a picture might hide. Arcs are compared by coordinates within a tolerance, and the
 * fill test reads pixels back.
 */
#include "UIKit/NSBezierPath/NSBezierPath+WJCommon.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using Element = std::pair<QPainterPath::ElementType, QPointF>;

// Flattens a path into type and point pairs, so that whole paths can be compared with ==.
std::vector<Element> elements(const QPainterPath &path)
{
    std::vector<Element> list;
    for (int i = 0; i < path.elementCount(); ++i)
        list.emplace_back(path.elementAt(i).type, QPointF(path.elementAt(i)));
    return list;
}

// Short names for the expected lists. Qt stores a cubic as three elements: Curve holds the first
// control point, and two Data elements hold the second control point and the end.
constexpr auto Move = QPainterPath::MoveToElement;
constexpr auto Line = QPainterPath::LineToElement;
constexpr auto Curve = QPainterPath::CurveToElement;
constexpr auto Data = QPainterPath::CurveToDataElement;

TEST(Paths, ConversionClosesTheLastFigureOnce)
{
    QPainterPath open;
    open.moveTo(0, 0);
    open.lineTo(10, 0);
    open.lineTo(10, 10);
    // The converted path gains one line back to its starting point.
    const std::vector<Element> closed = {{Move, {0, 0}}, {Line, {10, 0}}, {Line, {10, 10}}, {Line, {0, 0}}};
    EXPECT_EQ(elements(WJ::wj_CGPath(open)), closed);

    QPainterPath alreadyClosed = open;
    alreadyClosed.closeSubpath();
    EXPECT_EQ(elements(WJ::wj_CGPath(alreadyClosed)), closed) << "not closed twice";
    EXPECT_TRUE(WJ::wj_CGPath(QPainterPath()).isEmpty());

    QPainterPath evenOdd;
    WJ::setWj_usesEvenOddFillRule(evenOdd, true);
    WJ::setWj_CGPath(evenOdd, open);
    EXPECT_TRUE(WJ::wj_usesEvenOddFillRule(evenOdd)) << "replacing the elements keeps the fill rule";
    // Unlike the conversion above, replacing the elements adds no closing line: the three elements
    // arrive as they were.
    EXPECT_EQ(elements(evenOdd), elements(open));
}

TEST(Paths, RoundedCornersByMask)
{
    const QRectF rect(0, 0, 100, 50);
    // One corner, at (100, 0), is rounded by 10 across and 5 down. The line stops at (90, 0), and
    // the curve ends at (100, 5) with its second control point on the end itself.
    const auto path = WJ::wj_bezierPathWithRoundedRect(rect, WJ::RectCornerMaxXMinY, QSizeF(10, 5));
    const std::vector<Element> expected = {
        {Move, {0, 0}},   {Line, {90, 0}},   {Curve, {100, 0}}, {Data, {100, 5}},
        {Data, {100, 5}}, {Line, {100, 50}}, {Line, {0, 50}},   {Line, {0, 0}},
    };
    EXPECT_EQ(elements(path), expected);

    // 15 sets all four corner bits.
    const auto all = WJ::wj_bezierPathWithRoundedRect(rect, 15, QSizeF(10, 5));
    EXPECT_EQ(all.elementAt(0), QPointF(10, 0)) << "starts after the rounded min/min corner";
    EXPECT_EQ(QPointF(all.elementAt(all.elementCount() - 1)), QPointF(10, 0));
    // The move is one element, and each corner adds one line and one cubic of three elements: 1 +
    // 4 * 4 = 17.
    EXPECT_EQ(all.elementCount(), 1 + 4 * 4) << "four lines and four cubics";
}

TEST(Paths, QuadraticsArcsAndTransforms)
{
    QPainterPath path;
    path.moveTo(0, 0);
    WJ::wj_addQuadCurveToPoint(path, QPointF(30, 0), QPointF(15, 30));
    // The quadratic becomes a cubic whose control points lie two thirds of the way from each end
    // to the original one: from (0, 0) towards (15, 30) gives (10, 20), and from (30, 0) gives
    // (20, 20).
    const std::vector<Element> quad = {{Move, {0, 0}}, {Curve, {10, 20}}, {Data, {20, 20}}, {Data, {30, 0}}};
    EXPECT_EQ(elements(path), quad);

    // Counter-clockwise in y-up terms from 0° to 90° passes through the upper half (y > centre).
    const auto arc = WJ::wj_bezierPathWithArcCenter(QPointF(0, 0), 10, 0, 90, false);
    EXPECT_NEAR(arc.elementAt(0).x, 10, 1e-9);
    EXPECT_NEAR(arc.currentPosition().x(), 0, 1e-9);
    EXPECT_NEAR(arc.currentPosition().y(), 10, 1e-9);
    // Halfway is 45°, where y is 10 * √0.5, about 7.07. The tolerance is wider than for the end
    // points because cubics only approximate a circle.
    EXPECT_NEAR(arc.pointAtPercent(0.5).y(), 10 * std::sqrt(0.5), 1e-3);
    const auto clockwise = WJ::wj_bezierPathWithArcCenter(QPointF(0, 0), 10, 0, 90, true);
    // Clockwise from 0° to 90° covers 270°, so the halfway point is at -135° and both coordinates
    // are negative.
    EXPECT_NEAR(clockwise.pointAtPercent(0.5).y(), -10 * std::sqrt(0.5), 1e-3) << "the long way round";
    EXPECT_NEAR(clockwise.pointAtPercent(0.5).x(), -10 * std::sqrt(0.5), 1e-3);

    QPainterPath line;
    line.moveTo(1, 1);
    WJ::wj_addLineToPoint(line, QPointF(2, 1));
    WJ::wj_applyTransform(line, 2, 0, 0, 3, 10, 20);
    // x becomes 2 * 2 + 10 = 14 and y becomes 3 * 1 + 20 = 23.
    EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(14, 23));
    WJ::wj_addArcWithCenter(line, QPointF(14, 23), 1, 0, 180, false);
    // The arc starts at (15, 23), one unit right of the current point, so a joining line comes
    // before its first curve.
    EXPECT_EQ(line.elementAt(2).type, Line) << "a line joins the current point to the arc's start";
}

TEST(Paths, FillWithBlendModeRestoresThePainter)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    QPainterPath square;
    square.addRect(0, 0, 2, 4);
    // The square covers the left half of the image; black at half opacity over white gives a grey
    // of about 127.
    WJ::wj_fillWithBlendMode(square, painter, 0, 0.5);
    // The caller's painter must come back with its own mode and opacity, or later drawing would be
    // affected.
    EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_DOUBLE_EQ(painter.opacity(), 1.0);
    // Ends the drawing before the pixels are read.
    painter.end();
    EXPECT_NEAR(qGray(image.pixel(0, 0)), 127, 2);
    EXPECT_EQ(qGray(image.pixel(3, 0)), 255);
    EXPECT_EQ(WJ::compositionModeForBlendMode(17), QPainter::CompositionMode_Source);
    EXPECT_EQ(WJ::compositionModeForBlendMode(12), QPainter::CompositionMode_SourceOver);
}

} // namespace
