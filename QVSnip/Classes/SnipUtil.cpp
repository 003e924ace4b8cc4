/*
 * Takes screen pictures and converts between y-down root coordinates and the y-up screen
 * coordinates. primaryHeight is the shared pivot: screenFrame, pointerLocation and the
 * one-argument rectangle conversion flip against it, so their results can be compared directly,
 * across screens too.
 */
#include "SnipUtil.h"

#include "ImageButton.h"
#include "SnipFlip.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cmath>

namespace QVSnip {

QImage SnipUtil::screenShot(QScreen *screen)
{
    if (!screen)
        return {};
    // Window 0 is the root window; the offsets are relative to this screen's own area.
    const QSize size = screen->geometry().size();
    QImage picture = screen->grabWindow(0, 0, 0, size.width(), size.height()).toImage();
    // One pixel per point: the region, the shapes and the result all count in points.
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A ratio left at 2 would make Qt treat the picture as half its size, and offsets in points
    // would miss.
    picture.setDevicePixelRatio(1);
    return picture.convertToFormat(QImage::Format_RGB32);
}

QRectF SnipUtil::cgWindowRectToScreenRect(const QRectF &rect)
{
    return cgWindowRectToScreenRect(rect, primaryHeight());
}

QRectF SnipUtil::cgWindowRectToScreenRect(const QRectF &rect, qreal primaryHeight)
{
    // With a primary height of 1080, (100, 200, 300, 400) becomes (100, 480, 300, 400): the new y
    // is the bottom edge.
    return QRectF(rect.x(), primaryHeight - rect.height() - rect.y(), rect.width(), rect.height());
}

QRectF SnipUtil::uniformRect(const QRectF &rect)
{
    QRectF result = rect;
    if (result.width() < 0) {
        // QRectF::setX keeps the right edge and so alters the width; setWidth must follow. For x
        // 10 and width -4, setX(6) leaves width 0, then setWidth(4) restores the extent. The
        // height works alike.
        result.setX(rect.x() + rect.width());
        result.setWidth(std::abs(rect.width()));
    }
    if (result.height() < 0) {
        result.setY(rect.y() + rect.height());
        result.setHeight(std::abs(rect.height()));
    }
    return result;
}

QRectF SnipUtil::rectToZero(const QRectF &rect)
{
    return QRectF(QPointF(0, 0), rect.size());
}

bool SnipUtil::isPointInRect(const QPointF &point, const QRectF &rect)
{
    // The far edges are excluded, so a point on the border of two adjoining screens belongs to one
    // of them.
    return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y() &&
           point.y() < rect.y() + rect.height();
}

qreal SnipUtil::pointDistance(const QPointF &a, const QPointF &b)
{
    const qreal dx = b.x() - a.x();
    const qreal dy = b.y() - a.y();
    // No root is taken, so a limit of 5 points has to be compared as 25.
    return dx * dx + dy * dy;
}

ImageButton *SnipUtil::createButton(const QImage &image, const QImage &)
{
    auto *button = new ImageButton;
    button->setImage(image);
    return button;
}

qreal SnipUtil::primaryHeight()
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->geometry().topLeft() == QPoint(0, 0))
            return screen->geometry().height();
    }
    QScreen *main = QGuiApplication::primaryScreen();
    return main ? main->geometry().height() : 0;
}

QRectF SnipUtil::screenFrame(QScreen *screen)
{
    if (!screen)
        return {};
    return flipRect(QRectF(screen->geometry()), primaryHeight());
}

QPointF SnipUtil::pointerLocation()
{
    return pixelToUp(QPointF(QCursor::pos()), primaryHeight());
}

} // namespace QVSnip
