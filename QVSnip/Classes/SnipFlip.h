// The one conversion between the snip's y-up coordinates (origin bottom-left, as the model keeps
// them) and Qt's y-down coordinates of a space of the given height. Every view converts here.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace QVSnip {

// Any thread: plain arithmetic.
inline QRectF flipRect(const QRectF &rect, qreal height)
{
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

// A pixel position (x, y down) as the point whose 1 x 1 square is that pixel in y-up coordinates.
inline QPointF pixelToUp(const QPointF &pixel, qreal height)
{
    return QPointF(pixel.x(), height - pixel.y() - 1);
}

// A painter transform that lets y-up geometry be drawn into a y-down device of that height.
inline QTransform upTransform(qreal height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}

} // namespace QVSnip
