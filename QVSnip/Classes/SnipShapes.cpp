/*
 * Builds annotation outlines as values and paints nothing. The two box functions go through
 * SnipUtil::uniformRect, so a box with a negative size comes out normalised.
 */
#include "SnipShapes.h"

#include "SnipUtil.h"

#include <QTransform>

#include <cmath>

namespace QVSnip {

std::optional<QRectF> boxShape(const QRectF &r)
{
    const QRectF box = SnipUtil::uniformRect(r);
    if (box.width() * box.width() < 0.01)
        return std::nullopt;
    return box;
}

std::optional<QPolygonF> arrowShape(const QRectF &r)
{
    const qreal w = r.width(), h = r.height();
    if (std::abs(w) < 5 && std::abs(h) < 5)
        return std::nullopt;
    // For r = (10, 10, 30, 40), L is 50 and the tip lands on (40, 50), r's far corner.
    const qreal L = std::sqrt(w * w + h * h);
    const QPolygonF along{{0, 0}, {L, 0}, {L - 8, 5}, {L - 2, 0}, {L - 8, -5}, {L, 0}};
    QTransform turn;
    // QTransform applies the later call to points first: the arrow is turned about its tail, then
    // moved.
    turn.translate(r.x(), r.y());
    turn.rotateRadians(std::atan2(h, w));
    return turn.map(along);
}

QPainterPath penShape(const QPolygonF &points)
{
    QPainterPath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i]);
        else
            path.lineTo(points[i]);
    }
    return path;
}

QRectF textBox(const QRectF &r)
{
    return SnipUtil::uniformRect(r.translated(5, 1));
}

} // namespace QVSnip
