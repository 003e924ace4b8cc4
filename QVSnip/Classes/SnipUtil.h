// Geometry and screen helpers of the snip. "Screen coordinates" are the global y-up space: origin
// at the bottom-left corner of the primary screen. "Window-server coordinates" are the X server's
// root coordinates: origin at the top-left corner of the primary screen, y downwards.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QScreen;

namespace QVSnip {

class ImageButton;

// Main thread.
class SnipUtil
{
public:
    SnipUtil() = delete;

    /// A new picture of the screen, at its size in points.
    static QImage screenShot(QScreen *screen);
    /// A rectangle of window-server coordinates in screen coordinates: (x, H - height - y, width, height)
    /// with H the primary screen's height.
    static QRectF cgWindowRectToScreenRect(const QRectF &rect);
    static QRectF cgWindowRectToScreenRect(const QRectF &rect, qreal primaryHeight);
    /// The same area with a non-negative width and height.
    static QRectF uniformRect(const QRectF &rect);
    /// The rectangle moved so that its origin is (0, 0).
    static QRectF rectToZero(const QRectF &rect);
    /// Inside when min x <= x < max x and min y <= y < max y.
    static bool isPointInRect(const QPointF &point, const QRectF &rect);
    /// The squared distance dx * dx + dy * dy.
    static qreal pointDistance(const QPointF &a, const QPointF &b);
    /// A new image button showing the image; the alternate image is not used.
    static ImageButton *createButton(const QImage &image, const QImage &alternate);

    /// The height of the primary screen: the one whose origin is (0, 0), else the main screen.
    static qreal primaryHeight();
    /// The screen's frame in screen coordinates.
    static QRectF screenFrame(QScreen *screen);
    /// The pointer's location now, in screen coordinates (the point whose 1 x 1 square is the pixel).
    static QPointF pointerLocation();
};

} // namespace QVSnip
