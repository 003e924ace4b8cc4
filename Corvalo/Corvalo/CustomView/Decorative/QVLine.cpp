/*
 * Draws a rectangular outline just inside the widget's edges, with a width and colour whose
 * setters schedule a repaint.
 */
#include "Corvalo/CustomView/Decorative/QVLine.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QPainter>

using namespace Qt::StringLiterals;

QVLine::QVLine(QWidget *parent) : QWidget(parent), m_borderColor(QVControl::hexColor(u"0xd2d7e1"_s)) {}

void QVLine::awakeFromUi()
{
    setBorderWidth(0.1);
}

void QVLine::setBorderWidth(double width)
{
    m_borderWidth = width;
    update();
}

void QVLine::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void QVLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, m_borderWidth));
    // A pen straddles its path, so the box moves in by half the width: a border of 1 is inset by
    // 0.5 and isn't cut off at the widget's edge.
    const double half = m_borderWidth / 2;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
