/*
 * Paints a single pixmap in place of the push button's own look and lets isActionAllowed() veto
 * clicks. Both release handlers consult it before handing the event to QPushButton, and
 * sendAction() consults it for clicks raised from code.
 */
#include "Corvalo/CustomView/Common/QVPictureButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QVPictureButton::QVPictureButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
}

bool QVPictureButton::sendAction()
{
    if (!isActionAllowed())
        return false;
    // The signal is emitted directly, so a checkable button doesn't toggle here and clicked()
    // carries its present state.
    emit clicked(isChecked());
    return true;
}

void QVPictureButton::showImage(const QPixmap &image)
{
    m_shownImage = image;
    update();
}

void QVPictureButton::paintEvent(QPaintEvent *)
{
    if (m_shownImage.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sizes are in device-independent units: a 200x200 pixmap with ratio 2 counts as 100x100, so
    // in a 50x80 button it shrinks to 50x50 and starts at y 15.
    QSizeF size = m_shownImage.deviceIndependentSize();
    if (size.width() > width() || size.height() > height())
        size = size.scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    if (isDown())
        painter.setOpacity(0.7);
    painter.drawPixmap(target, m_shownImage, QRectF(m_shownImage.rect()));
}

void QVPictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    // QPushButton clicks only while it is down: a refused action ends the press without one.
    if (!isActionAllowed())
        setDown(false);
    QPushButton::mouseReleaseEvent(event);
}

void QVPictureButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!isActionAllowed())
        setDown(false);
    QPushButton::keyReleaseEvent(event);
}
