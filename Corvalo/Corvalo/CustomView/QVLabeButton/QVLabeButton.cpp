/*
 * Turns a plain label into a clickable text whose hover area is learnt from painting. paintEvent()
 * records the drawn rectangle, mouseMoveEvent() tests the pointer against it, and hoverTo()
 * changes the cursor only when the pointer crosses its edge. Until the first paint there is no
 * area and so no hand.
 */
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QMouseEvent>
#include <QPaintEvent>

using namespace Qt::StringLiterals;

QVLabeButton::QVLabeButton(QWidget *parent) : QLabel(parent)
{
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
}

QVLabeButton::QVLabeButton(const QString &text, QWidget *parent) : QVLabeButton(parent)
{
    setText(text);
}

void QVLabeButton::setIsSelect(bool select)
{
    m_isSelect = select;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QVControl::hexColor(select ? u"0x1e93fa"_s : u"0x000000"_s));
    setPalette(colours);
}

void QVLabeButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The event's rectangle may cover just part of the label: after a 60 x 16 paint, a 20 x 16
    // repaint leaves the area alone.
    const QRect drawn = event->rect();
    if (!m_hasArea || drawn.width() > m_area.width() || drawn.height() > m_area.height()) {
        m_area = drawn;
        m_hasArea = true;
    }
}

void QVLabeButton::hoverTo(bool inside)
{
    if (inside == m_inside)
        return;
    m_inside = inside;
    if (!QVControl::isKeyWindowHover(this) || QVControl::isAbnormal())
        return;
    if (inside)
        QVControl::setPointingHandCursor(this);
    else
        QVControl::setArrowCursor(this);
}

void QVLabeButton::mouseMoveEvent(QMouseEvent *event)
{
    hoverTo(m_hasArea && m_area.contains(event->position().toPoint()));
    QLabel::mouseMoveEvent(event);
}

void QVLabeButton::leaveEvent(QEvent *event)
{
    hoverTo(false);
    QLabel::leaveEvent(event);
}

void QVLabeButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void QVLabeButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Where the pointer is at the release does not matter.
    if (event->button() == Qt::LeftButton && m_labelEnabled)
        emit clicked();
}
