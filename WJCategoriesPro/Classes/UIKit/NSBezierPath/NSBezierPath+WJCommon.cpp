/*
 * Builds and edits QPainterPath values in y-up coordinates and paints them with numbered blend
 * modes. Constructors that take another path go through setWj_CGPath, which swaps the elements but
 * keeps the target's fill rule. Arcs are the one place where Qt's y-down angle convention has to
 * be reversed, and both arc functions share that code. Painting runs inside a save and restore
 * pair, so the painter's own state survives the call.
 */
#include "UIKit/NSBezierPath/NSBezierPath+WJCommon.h"

#include <QTransform>

#include <QtMath>

#include <cmath>
#include <functional>

namespace WJ {

namespace {

// The counter-clockwise sweep from start to end (clockwise: negative), one full turn at most.
double arcSweep(double startAngle, double endAngle, bool clockwise)
{
    // Measured in the direction of travel, so the steps below can treat both directions alike and
    // only the returned sign differs.
    const double difference = clockwise ? startAngle - endAngle : endAngle - startAngle;
    double sweep = std::fmod(difference, 360.0);
    // fmod keeps the sign of its first argument. Clockwise from 0 to 90 gives -90, which becomes
    // 270 and is returned as -270: the long way round.
    if (sweep < 0)
        sweep += 360.0;
    // A whole number of turns leaves no remainder: 0 to 360 becomes a full circle, while equal
    // angles stay at 0 and sweep nothing.
    if (sweep == 0.0 && difference != 0.0)
        sweep = 360.0;
    return clockwise ? -sweep : sweep;
}

QPointF pointOnCircle(const QPointF &center, double radius, double degrees)
{
    // The sine is added to y, so 90 degrees at radius 10 around the origin is (0, 10), the top of
    // the circle in y-up terms.
    const double radians = qDegreesToRadians(degrees);
    return center + QPointF(radius * std::cos(radians), radius * std::sin(radians));
}

// The first point of the figure the path's last element belongs to.
QPointF lastFigureStart(const QPainterPath &path)
{
    for (int i = path.elementCount() - 1; i >= 0; --i) {
        if (path.elementAt(i).isMoveTo())
            return path.elementAt(i);
    }
    // The path must have at least one element; wj_CGPath checks that before calling.
    return path.elementAt(0);
}

void paintWithBlendMode(QPainter &painter, int blendMode, double alpha, const std::function<void()> &paint)
{
    // The mode and opacity are set after the save so that restore() removes both. The alpha
    // replaces the painter's current opacity and is not multiplied with it. The callback must
    // balance any save of its own.
    painter.save();
    painter.setCompositionMode(compositionModeForBlendMode(blendMode));
    painter.setOpacity(alpha);
    paint();
    painter.restore();
}

} // namespace

QPainterPath wj_bezierPathWithRoundedRect(const QRectF &rect, double cornerRadius)
{
    QPainterPath path;
    // The radii are absolute lengths, Qt's default, not percentages of the rectangle.
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

QPainterPath wj_bezierPathWithRoundedRect(const QRectF &rect, int corners, const QSizeF &cornerRadii)
{
    // The outline runs from the MinXMinY corner through MaxXMinY, MaxXMaxY and MinXMaxY back to
    // the start. Each side is drawn up to the point where the next corner's curve begins.
    const double minX = rect.left(), minY = rect.top();
    const double maxX = rect.left() + rect.width(), maxY = rect.top() + rect.height();
    const double rw = cornerRadii.width(), rh = cornerRadii.height();
    QPainterPath g;
    // A rounded first corner is drawn last, so the outline starts where that curve will end. With
    // minX 0, minY 0 and a radius width of 10, both points are (10, 0).
    g.moveTo((corners & RectCornerMinXMinY) ? QPointF(minX + rw, minY) : QPointF(minX, minY));
    if (corners & RectCornerMaxXMinY) {
        g.lineTo(maxX - rw, minY);
        // The curve leaves along the top or bottom side towards the sharp corner and ends one
        // radius height along the vertical side: for a 100 by 50 rectangle at the origin with
        // radii of 10, from (90, 0) to (100, 10).
        g.cubicTo(QPointF(maxX, minY), QPointF(maxX, minY + rh), QPointF(maxX, minY + rh));
    } else {
        g.lineTo(maxX, minY);
    }
    if (corners & RectCornerMaxXMaxY) {
        g.lineTo(maxX, maxY - rh);
        g.cubicTo(QPointF(maxX, maxY), QPointF(maxX - rw, maxY), QPointF(maxX - rw, maxY));
    } else {
        g.lineTo(maxX, maxY);
    }
    if (corners & RectCornerMinXMaxY) {
        g.lineTo(minX + rw, maxY);
        g.cubicTo(QPointF(minX, maxY), QPointF(minX, maxY - rh), QPointF(minX, maxY - rh));
    } else {
        g.lineTo(minX, maxY);
    }
    if (corners & RectCornerMinXMinY) {
        g.lineTo(minX, minY + rh);
        g.cubicTo(QPointF(minX, minY), QPointF(minX + rw, minY), QPointF(minX + rw, minY));
    } else {
        g.lineTo(minX, minY);
    }
    // The outline is already back at its first point, so closing marks the figure as finished
    // without adding a visible edge.
    g.closeSubpath();
    return wj_bezierPathWithCGPath(g);
}

QPainterPath wj_bezierPathWithArcCenter(const QPointF &center, double radius, double startAngle,
                                        double endAngle, bool clockwise)
{
    QPainterPath path;
    wj_addArcWithCenter(path, center, radius, startAngle, endAngle, clockwise);
    return path;
}

QPainterPath wj_bezierPathWithCGPath(const QPainterPath &graphicsPath)
{
    // Starting from a new path gives the result Qt's default odd-even rule, whatever rule
    // graphicsPath carries.
    QPainterPath path;
    setWj_CGPath(path, graphicsPath);
    return path;
}

void wj_appendPath(QPainterPath &path, const QPainterPath &other)
{
    path.addPath(other);
}

void wj_addLineToPoint(QPainterPath &path, const QPointF &point)
{
    path.lineTo(point);
}

void wj_addCurveToPoint(QPainterPath &path, const QPointF &point, const QPointF &controlPoint1,
                        const QPointF &controlPoint2)
{
    path.cubicTo(controlPoint1, controlPoint2, point);
}

void wj_addQuadCurveToPoint(QPainterPath &path, const QPointF &point, const QPointF &controlPoint)
{
    const QPointF p0 = path.currentPosition();
    // From (0, 0) to (6, 0) with control point (3, 3), the cubic's controls are (2, 2) and (4, 2).
    path.cubicTo(p0 + 2.0 / 3.0 * (controlPoint - p0), point + 2.0 / 3.0 * (controlPoint - point), point);
}

void wj_addArcWithCenter(QPainterPath &path, const QPointF &center, double radius, double startAngle,
                         double endAngle, bool clockwise)
{
    const QPointF start = pointOnCircle(center, radius, startAngle);
    // elementCount is tested rather than isEmpty(), which is also true for a path holding just a
    // move; such a path should get a line from that point. With no elements at all, lineTo would
    // begin at the origin.
    if (path.elementCount() == 0)
        path.moveTo(start);
    else
        path.lineTo(start);
    // QPainterPath measures angles on a y-down circle (y = cy - r sin θ): negated angles give the
    // y-up circle (y = cy + r sin a).
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // For a counter-clockwise arc from 0 to 90 Qt receives 0 and -90, which ends at (0, r) from
    // the centre, the same point pointOnCircle gives for 90.
    path.arcTo(box, -startAngle, -arcSweep(startAngle, endAngle, clockwise));
}

void wj_applyTransform(QPainterPath &path, double a, double b, double c, double d, double tx, double ty)
{
    // A point maps to x' = a·x + c·y + tx and y' = b·x + d·y + ty; with a = 2, c = 0 and tx = 5, x
    // = 3 becomes 11.
    path = QTransform(a, b, c, d, tx, ty).map(path);
}

QPainter::CompositionMode compositionModeForBlendMode(int blendMode)
{
    // Numbers without a case, namely 0, 12 to 15, 26 and anything out of range, end in the
    // default.
    switch (blendMode) {
    case 1:
        return QPainter::CompositionMode_Multiply;
    case 2:
        return QPainter::CompositionMode_Screen;
    case 3:
        return QPainter::CompositionMode_Overlay;
    case 4:
        return QPainter::CompositionMode_Darken;
    case 5:
        return QPainter::CompositionMode_Lighten;
    case 6:
        return QPainter::CompositionMode_ColorDodge;
    case 7:
        return QPainter::CompositionMode_ColorBurn;
    case 8:
        return QPainter::CompositionMode_SoftLight;
    case 9:
        return QPainter::CompositionMode_HardLight;
    case 10:
        return QPainter::CompositionMode_Difference;
    case 11:
        return QPainter::CompositionMode_Exclusion;
    case 16:
        return QPainter::CompositionMode_Clear;
    case 17:
        return QPainter::CompositionMode_Source;
    case 18:
        return QPainter::CompositionMode_SourceIn;
    case 19:
        return QPainter::CompositionMode_SourceOut;
    case 20:
        return QPainter::CompositionMode_SourceAtop;
    case 21:
        return QPainter::CompositionMode_DestinationOver;
    case 22:
        return QPainter::CompositionMode_DestinationIn;
    case 23:
        return QPainter::CompositionMode_DestinationOut;
    case 24:
        return QPainter::CompositionMode_DestinationAtop;
    case 25:
        return QPainter::CompositionMode_Xor;
    case 27:
        return QPainter::CompositionMode_Plus;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

void wj_fillWithBlendMode(const QPainterPath &path, QPainter &painter, int blendMode, double alpha)
{
    paintWithBlendMode(painter, blendMode, alpha, [&] { painter.fillPath(path, painter.brush()); });
}

void wj_strokeWithBlendMode(const QPainterPath &path, QPainter &painter, int blendMode, double alpha)
{
    paintWithBlendMode(painter, blendMode, alpha, [&] { painter.strokePath(path, painter.pen()); });
}

QPainterPath wj_CGPath(const QPainterPath &path)
{
    // Works on a copy, so the caller's path stays open. For (0, 0), (10, 0), (10, 10) the copy
    // gains a line back to (0, 0).
    QPainterPath graphicsPath = path;
    // A closed figure ends on its first point; a bare move (the last element) has nothing to close.
    if (path.elementCount() > 0 && !path.elementAt(path.elementCount() - 1).isMoveTo() &&
        path.currentPosition() != lastFigureStart(path))
        graphicsPath.closeSubpath();
    return graphicsPath;
}

void setWj_CGPath(QPainterPath &path, const QPainterPath &graphicsPath)
{
    // Building the result aside before assigning it keeps the old fill rule and lets both
    // arguments be the same path.
    QPainterPath replaced;
    replaced.setFillRule(path.fillRule());
    replaced.addPath(graphicsPath);
    path = replaced;
}

bool wj_usesEvenOddFillRule(const QPainterPath &path)
{
    return path.fillRule() == Qt::OddEvenFill;
}

void setWj_usesEvenOddFillRule(QPainterPath &path, bool evenOdd)
{
    // The rule decides nested figures: two circles drawn in the same direction, one inside the
    // other, leave a hole with odd-even and fill solid with winding.
    path.setFillRule(evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
}

} // namespace WJ
