// The region's handles, the pick rule and the resize and move arithmetic, in screen coordinates
// (y up, so y + height is the top edge). Plain functions of their arguments, any thread.
#pragma once

#include <QPointF>
#include <QRectF>

namespace QVSnip {

/// Drag codes: 0 top-left, 1 top-middle, 2 top-right, 3 middle-left, 4 middle-right, 5 bottom-left,
/// 6 bottom-middle, 7 bottom-right, 8 the whole region (move), -1 nothing.
enum DragCode : int { kDragNone = -1, kDragMove = 8 };

/// The centre of handle 0 to 7 of the rectangle; any other code gives (0, 0).
QPointF dragPointCenter(int code, const QRectF &rect);

/// What a press at the point grabs of the region: a handle, 8 (move) or -1.
int dragDirectionFromPoint(const QPointF &point, const QRectF &region);

/// One drag event while resizing or moving.
struct DragStep
{
    QRectF dragWindowRect; // may have a negative size
    QRectF region;         // normalised, at least 1 x 1
    QPointF endPoint;      // where the drag really went; the next event starts from here
};

/// Applies the pointer's movement from startPoint to pointer to dragWindowRect for drag code d (0 to 8).
/// A move is clamped to the panel's frame; a resize is not.
DragStep applyDrag(int d, const QRectF &dragWindowRect, const QPointF &startPoint, const QPointF &pointer,
                   const QRectF &panelFrame);

} // namespace QVSnip
