// The geometry of the annotation shapes, in y-up coordinates; null results draw nothing. Any thread.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <optional>

namespace QVSnip {

constexpr qreal kShapeLineWidth = 4;
constexpr qreal kTextFontSize = 14;

/// The normalised rectangle of a rectangle or ellipse shape with corner-to-corner box r (size may be
/// negative); none when its width is below 0.1 point (only the width is tested).
std::optional<QRectF> boxShape(const QRectF &r);

/// The arrow with its tail at r's origin and direction r's size: the path (0,0), (L,0), (L-8,5), (L-2,0),
/// (L-8,-5), (L,0), closed, turned by atan2(h, w) about the tail. None when |w| < 5 and |h| < 5.
std::optional<QPolygonF> arrowShape(const QRectF &r);

/// The pen's stroke through the points in order.
QPainterPath penShape(const QPolygonF &points);

/// The box a text shape is drawn in: r moved by (+5, +1), then normalised.
QRectF textBox(const QRectF &r);

} // namespace QVSnip
