/*
 * Places the tool bar and tip, moving them back where they would cross certain edges.
 */
#include "SnipLayout.h"

#include <algorithm>

namespace QVSnip {

QRectF toolkitFrame(const QRectF &r)
{
    const qreal y = std::max<qreal>(0, r.y() - 28);
    // The maximum is taken before subtracting, so x never drops below 0: a right edge at 200 gives
    // 0, at 600 gives 342.
    const qreal x = std::max(kToolBarWidth, r.x() + r.width()) - kToolBarWidth;
    return QRectF(x, y, kToolBarWidth, kToolBarHeight);
}

QRectF tipFrame(const QPointF &p, const QRectF &F)
{
    qreal x = p.x(), y = p.y();
    if (p.x() > F.x() + F.width() - 100)
        x = p.x() - 100;
    if (p.y() > F.y() + F.height() - 26)
        y = p.y() - 26;
    x = std::max(x, F.x());
    y = std::max(y, F.y());
    return QRectF(x, y, kTipWidth, kTipHeight);
}

QString tipText(const QRectF &r)
{
    return QStringLiteral("%1X%2").arg(int(r.width())).arg(int(r.height()));
}

} // namespace QVSnip
