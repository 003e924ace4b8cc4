/*
 * Stretches an image into a new transparent canvas while its borders keep their size, either as
 * nine slices or as three vertical strips. Both functions work out matching source and target
 * rectangles in y-up terms and pass each pair to drawSlice, which flips them for QPainter. The
 * canvas is checked before a painter is opened on it, since QPainter cannot draw on a null image.
 */
#include "UIKit/NSImage/NSImage+WJCommon.h"

#include "UIKit/NSView/NSView+WJCommon.h"

#include <QPainter>

#include <array>
#include <cmath>

namespace WJ {

namespace {

// The nine slices of a w × h rectangle in y-up terms, top-left first, row by row.
std::array<QRectF, 9> nineSlices(double w, double h, const EdgeInsets &e)
{
    // For a 100 × 50 rectangle with insets of 10, the top-left slice is (0, 40, 10, 10) and the
    // centre is (10, 10, 80, 30).
    const double t = e.top, l = e.left, b = e.bottom, r = e.right;
    return {QRectF(0, h - t, l, t),     QRectF(l, h - t, w - l - r, t),     QRectF(w - r, h - t, r, t),
            QRectF(0, b, l, h - t - b), QRectF(l, b, w - l - r, h - t - b), QRectF(w - r, b, r, h - t - b),
            QRectF(0, 0, l, b),         QRectF(l, 0, w - l - r, b),         QRectF(w - r, 0, r, b)};
}

QImage blankImage(const QSizeF &size)
{
    // Fractional sizes round up so that no content is cut off: a width of 10.2 gives 11 pixels. A
    // zero side makes a null image, which the callers test for.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and slices that are skipped leave theirs untouched.
    image.fill(Qt::transparent);
    return image;
}

// Draws the source rectangle (y-up in the source) into the target rectangle (y-up in the result).
void drawSlice(QPainter &painter, double targetHeight, const QRectF &target, const QImage &source,
               const QRectF &from)
{
    // Insets that use up the whole width or height leave middle slices with no or negative size;
    // these are skipped.
    if (target.width() <= 0 || target.height() <= 0 || from.width() <= 0 || from.height() <= 0)
        return;
    // Each rectangle is flipped within its own height, the target in the result and the source in
    // the image.
    painter.drawImage(flippedRect(target, targetHeight), source, flippedRect(from, source.height()));
}

} // namespace

QImage wj_stretchableImageWithSize(const QImage &image, const QSizeF &size, const EdgeInsets &insets)
{
    QImage result = blankImage(size);
    // A null source still gives a transparent image of the requested size.
    if (image.isNull() || result.isNull())
        return result;
    // Both grids use the same insets, so corners map one to one and the rest stretches: going from
    // 30 × 30 to 100 × 50 with insets of 10, the centre grows from 10 × 10 to 80 × 30.
    const auto from = nineSlices(image.width(), image.height(), insets);
    const auto to = nineSlices(size.width(), size.height(), insets);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Slices are paired by index, which relies on nineSlices using one fixed order.
    for (std::size_t i = 0; i < from.size(); ++i)
        drawSlice(painter, size.height(), to[i], image, from[i]);
    return result;
}

QImage wj_stretchableImageWithLeftCapWidth(const QImage &image, float leftCapWidth, float middleWidth,
                                           float rightCapWidth)
{
    const double w = image.width();
    const double h = float(image.height());
    // The width comes from the three parts and the height from the image, so stretching is
    // horizontal only.
    const QSizeF size(double(leftCapWidth) + middleWidth + rightCapWidth, h);
    QImage result = blankImage(size);
    if (image.isNull() || result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawSlice(painter, h, QRectF(0, 0, leftCapWidth, h), image, QRectF(0, 0, leftCapWidth, h));
    // The source strip is what the caps leave over: in a 30 pixel wide image with caps of 10, 10
    // pixels are stretched to middleWidth.
    drawSlice(painter, h, QRectF(leftCapWidth, 0, middleWidth, h), image,
              QRectF(leftCapWidth, 0, w - rightCapWidth - leftCapWidth, h));
    drawSlice(painter, h, QRectF(double(leftCapWidth) + middleWidth, 0, rightCapWidth, h), image,
              QRectF(w - rightCapWidth, 0, rightCapWidth, h));
    return result;
}

} // namespace WJ
