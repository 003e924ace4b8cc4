/*
 * Draws the inherited picture clipped to a rounded shape and lays a border ring over it. Until
 * awakeFromUi() runs, radius and border are 0, so the picture shows square and without a ring.
 */
#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

void QVRoundImageView::awakeFromUi()
{
    // Taken from the width at the time of the call; later resizes don't change it.
    m_cornerRadius = width() / 2.0;
    m_borderWidth = 1;
    m_borderColor = QVControl::hexColor(u"0xd2d7e1"_s);
    update();
}

void QVRoundImageView::drawPicture(QPainter &painter)
{
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    // The clip must be undone before the ring is drawn, or it would cut into the ring's outer
    // edge.
    painter.save();
    painter.setClipPath(shape);
    QVWebImageView::drawPicture(painter);
    painter.restore();
    if (m_borderWidth > 0) {
        const double half = m_borderWidth / 2;
        // The ring's path runs half a border inside the shape: radius 20 with a border of 1 gives
        // 19.5.
        const double radius = qMax(0.0, m_cornerRadius - half);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
    }
}
