// Geometry given with the origin at the bottom-left and y up, turned into Qt's top-left, y-down space.
// A view converts in one place: rectangles through qvFlipped(), paths and points through qvFlipTransform().
#pragma once

#include <QRectF>
#include <QTransform>

// Any thread.

// y_qt = height - y - h, for a rectangle inside a parent of the given height.
inline QRectF qvFlipped(const QRectF &rect, qreal parentHeight)
{
    return {rect.x(), parentHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

// Maps y-up coordinates of a space of the given height onto Qt's; a clockwise arc drawn in the y-up
// space stays clockwise on the screen.
inline QTransform qvFlipTransform(qreal height)
{
    return QTransform(1, 0, 0, -1, 0, height);
}
