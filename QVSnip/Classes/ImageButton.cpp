/*
 * Shows an image and reports a left press through a signal that carries the button itself.
 */
#include "ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace QVSnip {

ImageButton::ImageButton(QWidget *parent) : QWidget(parent) {}

void ImageButton::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageButton::mousePressEvent(QMouseEvent *event)
{
    // Accepted for every mouse button, so no press goes on to the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    emit pressed(this);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    // Like an image view: scaled down to fit when larger, centred.
    QSizeF size = m_image.size();
    // A 40 x 20 image in a 20 x 20 button becomes 20 x 10, drawn 5 from the top.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace QVSnip
