/*
 * Keeps the latest frame from its sink and paints it scaled, clipped and optionally mirrored. A
 * new frame only replaces the stored one and asks for a repaint, so frames that arrive faster than
 * the widget paints are skipped.
 */
#include "LocalMedia/VideoRenderView.h"

#include <QPainter>
#include <QVideoFrameFormat>

namespace LocalMedia {

VideoRenderView::VideoRenderView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &VideoRenderView::takeFrame);
}

void VideoRenderView::setScaleMode(ScaleMode mode)
{
    m_scaleMode = mode;
    update();
}

void VideoRenderView::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void VideoRenderView::takeFrame(const QVideoFrame &frame)
{
    m_frame = frame;
    ++m_framesReceived;
    // A hidden view still stores the frame, and shows it when it is next painted.
    if (isVisible())
        update();
}

QImage VideoRenderView::frameImage() const
{
    return m_frame.isValid() ? m_frame.toImage() : QImage();
}

QRectF placeFrame(QSizeF frame, const QRectF &target, ScaleMode mode)
{
    if (frame.isEmpty() || mode == ScaleMode::Stretch)
        return target;
    // A 640x360 frame in a 400x400 target becomes 400x225 under Fit, with bars above and below,
    // and about 711x400 under Crop, running over both sides.
    const QSizeF scaled = frame.scaled(
        target.size(), mode == ScaleMode::Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRectF placed(QPointF(), scaled);
    placed.moveCenter(target.center());
    return placed;
}

void VideoRenderView::paintFrame(QPainter &painter, const QRect &target) const
{
    if (!m_frame.isValid())
        return;
    // Mapping needs a non-const frame; the copy shares the pixel buffer.
    QVideoFrame frame = m_frame;
    const QImage::Format direct = QVideoFrameFormat::imageFormatFromPixelFormat(frame.pixelFormat());
    QImage image;
    // Pixel formats without a QImage match, such as YUV ones, and frames that fail to map are
    // converted by toImage() instead.
    const bool mapped = direct != QImage::Format_Invalid && frame.map(QVideoFrame::ReadOnly);
    if (mapped) {
        // Paint straight from the frame's memory; no copy.
        image = QImage(frame.bits(0), frame.width(), frame.height(), frame.bytesPerLine(0), direct);
    } else {
        image = frame.toImage();
    }
    painter.save();
    // Crop places the picture beyond the target, so it must be cut here.
    painter.setClipRect(target);
    if (m_mirrored) {
        // QRect::right() is left + width - 1, hence the 1. For left 10 and width 100 the shift is
        // 120, so x 10 lands on 110 and 110 on 10.
        painter.translate(target.left() + target.right() + 1, 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(placeFrame(image.size(), target, m_scaleMode), image);
    painter.restore();
    // The image points into the mapped memory, so unmapping must wait until it is drawn.
    if (mapped)
        frame.unmap();
}

void VideoRenderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only Fit leaves bars to fill. Without a frame nothing is painted, and the parent's
    // background shows.
    if (m_scaleMode == ScaleMode::Fit && m_frame.isValid())
        painter.fillRect(rect(), Qt::black);
    paintFrame(painter, rect());
}

} // namespace LocalMedia
