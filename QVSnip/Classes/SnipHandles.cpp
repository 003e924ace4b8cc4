/*
 * Picks what a press grabs and turns pointer movement into a new rectangle. The picked code goes
 * to applyDrag for each later event, together with the previous step's rectangle and end point, so
 * nothing is kept here between events.
 */
#include "SnipHandles.h"

#include "SnipUtil.h"

#include <algorithm>
#include <cmath>

namespace QVSnip {

QPointF dragPointCenter(int code, const QRectF &r)
{
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (code) {
    case 0:
        return {x, y + h};
    case 1:
        return {x + w / 2, y + h};
    case 2:
        return {x + w, y + h};
    case 3:
        return {x, y + h / 2};
    case 4:
        return {x + w, y + h / 2};
    case 5:
        return {x, y};
    case 6:
        return {x + w / 2, y};
    case 7:
        return {x + w, y};
    default:
        return {0, 0};
    }
}

int dragDirectionFromPoint(const QPointF &p, const QRectF &r)
{
    // Insetting by 8 on both sides would leave nothing of a region this small, so its whole inside
    // moves it and its handles are reached from outside the border.
    if ((r.width() <= 16 || r.height() <= 16) && SnipUtil::isPointInRect(p, r))
        return kDragMove;
    if (SnipUtil::isPointInRect(p, r.adjusted(8, 8, -8, -8)))
        return kDragMove;
    if (!SnipUtil::isPointInRect(p, r.adjusted(-8, -8, 8, 8)))
        return kDragNone;
    // The band along the border: the nearest handle closer than 8 points; ties go to the lower code.
    int best = kDragNone;
    qreal bestDistance = 64;
    for (int code = 0; code < 8; ++code) {
        const qreal distance = SnipUtil::pointDistance(dragPointCenter(code, r), p);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = code;
        }
    }
    return best;
}

namespace {
// A size whose integer part is 0 becomes 1, so the region never gets thinner than a point.
qreal atLeastOne(qreal size)
{
    return std::trunc(size) == 0 ? 1 : size;
}
} // namespace

DragStep applyDrag(int d, const QRectF &dragWindowRect, const QPointF &startPoint, const QPointF &pointer,
                   const QRectF &panelFrame)
{
    const qreal dx = pointer.x() - startPoint.x();
    const qreal dy = pointer.y() - startPoint.y();
    qreal x = dragWindowRect.x(), y = dragWindowRect.y();
    qreal w = dragWindowRect.width(), h = dragWindowRect.height();
    QPointF endPoint = pointer;
    switch (d) {
    case 0:
        // A left edge changes x and width together, keeping the right edge fixed: x 10, width 50
        // and dx 5 give x 15, width 45.
        x += dx, w -= dx, h += dy;
        break;
    case 1:
        h += dy;
        break;
    case 2:
        w += dx, h += dy;
        break;
    case 3:
        x += dx, w -= dx;
        break;
    case 4:
        w += dx;
        break;
    case 5:
        x += dx, y += dy, w -= dx, h -= dy;
        break;
    case 6:
        y += dy, h -= dy;
        break;
    case 7:
        y += dy, w += dx, h -= dy;
        break;
    case kDragMove: {
        x += dx, y += dy;
        const QRectF &F = panelFrame;
        if (!F.contains(QRectF(x, y, w, h))) {
            // On a panel from 0 to 1000, a region 200 wide pushed to x 900 is held at 800. The
            // upper limits come last and win if the region is larger than the panel.
            x = std::max(x, F.x());
            y = std::max(y, F.y());
            x = std::min(x, F.x() + F.width() - w);
            y = std::min(y, F.y() + F.height() - h);
        }
        // If that region began at x 700 and the press at 500, the end point is 600, even with the
        // pointer at 700.
        endPoint = QPointF(startPoint.x() + x - dragWindowRect.x(), startPoint.y() + y - dragWindowRect.y());
        break;
    }
    default:
        break;
    }
    // Kept unnormalised so that a handle dragged past the opposite edge keeps its code: width 10
    // and dx -30 give -20.
    const QRectF moved(x, y, w, h);
    return {moved, SnipUtil::uniformRect(QRectF(x, y, atLeastOne(w), atLeastOne(h))), endPoint};
}

} // namespace QVSnip
