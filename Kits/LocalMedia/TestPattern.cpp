/*
 * Paints a numbered test picture and copies images into video frames. Neither function keeps
 * state, so the same label, frame number and size give the same picture.
 */
#include "LocalMedia/TestPattern.h"

#include <cstring>
#include <QPainter>
#include <QVideoFrameFormat>

namespace LocalMedia {

QImage testPatternImage(const QString &label, int frameNumber, QSize size)
{
    static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red,    Qt::blue, Qt::black};
    constexpr int barCount = int(std::size(bars));
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Rounded up so that the bars reach the right edge: a width of 644 gives 81, and 8 bars cover
    // 648. Rounding down would leave unpainted pixels, as the image starts uninitialised.
    const int barWidth = (size.width() + barCount - 1) / barCount;
    for (int i = 0; i < barCount; ++i)
        painter.fillRect(i * barWidth, 0, barWidth, size.height(), bars[i]);

    const int sweep = size.height() / 12;
    // The bar starts just above the picture and leaves at the bottom. With height 360 the sweep is
    // 30: frame 0 gives -30, frame 97 gives 358, and frame 98 wraps to -28.
    const int y = (frameNumber * 4) % (size.height() + sweep) - sweep;
    painter.fillRect(0, y, size.width(), sweep, QColor(255, 255, 255, 160));

    if (!label.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(size.height() / 8);
        font.setBold(true);
        painter.setFont(font);
        const QRect box = painter.boundingRect(image.rect(), Qt::AlignCenter, label).adjusted(-16, -8, 16, 8);
        painter.fillRect(box, QColor(0, 0, 0, 190));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, label);
    }
    return image;
}

QVideoFrame videoFrameFromImage(const QImage &source)
{
    const QImage image =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(
        QVideoFrameFormat(image.size(), QVideoFrameFormat::pixelFormatFromImageFormat(image.format())));
    // A frame that cannot be mapped gives an invalid frame, which callers can tell by isValid().
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // The two row lengths may differ through padding, so rows are copied one by one and by the
    // shorter length, which keeps within both buffers.
    const int rowBytes = std::min<int>(image.bytesPerLine(), frame.bytesPerLine(0));
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), image.constScanLine(row), size_t(rowBytes));
    frame.unmap();
    return frame;
}

} // namespace LocalMedia
