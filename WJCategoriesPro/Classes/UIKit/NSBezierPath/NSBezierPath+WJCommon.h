// Path construction in y-up view coordinates; QPainterPath stands for both the bezier path and the
// graphics path that layers draw.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace WJ {

// Any thread: paths are plain values. Points and angles are in y-up terms (angles in degrees,
// counter-clockwise from the x axis); the view that paints them flips once.

/// Corners of a rectangle by their coordinates.
enum RectCorner {
    RectCornerMinXMinY = 1,
    RectCornerMaxXMinY = 2,
    RectCornerMinXMaxY = 4,
    RectCornerMaxXMaxY = 8,
};

QPainterPath wj_bezierPathWithRoundedRect(const QRectF &rect, double cornerRadius);
/// Rounds only the corners in the mask: each rounded corner is one cubic whose first control
/// point is the rectangle's corner and whose second equals its end point.
QPainterPath wj_bezierPathWithRoundedRect(const QRectF &rect, int corners, const QSizeF &cornerRadii);
QPainterPath wj_bezierPathWithArcCenter(const QPointF &center, double radius, double startAngle,
                                        double endAngle, bool clockwise);
QPainterPath wj_bezierPathWithCGPath(const QPainterPath &graphicsPath);

void wj_appendPath(QPainterPath &path, const QPainterPath &other);
void wj_addLineToPoint(QPainterPath &path, const QPointF &point);
void wj_addCurveToPoint(QPainterPath &path, const QPointF &point, const QPointF &controlPoint1,
                        const QPointF &controlPoint2);
/// Added as the equivalent cubic: controls P0 + 2/3 (C - P0) and P + 2/3 (C - P).
void wj_addQuadCurveToPoint(QPainterPath &path, const QPointF &point, const QPointF &controlPoint);
/// Moves to the arc's start when the path is empty, else draws a line to it, then the arc.
void wj_addArcWithCenter(QPainterPath &path, const QPointF &center, double radius, double startAngle,
                         double endAngle, bool clockwise);
/// a, b, c, d, tx, ty as the transform's m11, m12, m21, m22, dx, dy.
void wj_applyTransform(QPainterPath &path, double a, double b, double c, double d, double tx, double ty);

/// Fills (or strokes) with the painter's brush (or pen) in the graphics library's blend mode
/// number (0 normal, 1 multiply, ... 17 copy, ... 27 plus-lighter) and alpha, restoring the
/// painter afterwards. Modes Qt lacks (hue, saturation, color, luminosity, plus-darker) draw normally.
void wj_fillWithBlendMode(const QPainterPath &path, QPainter &painter, int blendMode, double alpha);
void wj_strokeWithBlendMode(const QPainterPath &path, QPainter &painter, int blendMode, double alpha);
QPainter::CompositionMode compositionModeForBlendMode(int blendMode);

/// The path for a layer: the same elements, with the last figure closed unless it already is.
QPainterPath wj_CGPath(const QPainterPath &path);
/// Replaces the path's elements with those of the graphics path, keeping its fill rule.
void setWj_CGPath(QPainterPath &path, const QPainterPath &graphicsPath);

bool wj_usesEvenOddFillRule(const QPainterPath &path);
void setWj_usesEvenOddFillRule(QPainterPath &path, bool evenOdd);

} // namespace WJ
