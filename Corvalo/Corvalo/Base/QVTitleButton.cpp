/*
 * Paints a round title button and, while it is hovered or pressed, the glyph of its kind. The
 * state is not stored: each paint derives it from the button's own down flag and from the hover
 * flag that QVWindow holds for all windows. Code that changes that flag must therefore ask the
 * buttons to update.
 */
#include "QVTitleButton.h"

#include "QVWindow.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor faceColour(QVTitleButton::Kind kind)
{
    switch (kind) {
    case QVTitleButton::Kind::Close:
        return QColor(0xff, 0x5f, 0x57);
    case QVTitleButton::Kind::Minimise:
        return QColor(0xfe, 0xbc, 0x2e);
    case QVTitleButton::Kind::Zoom:
        return QColor(0x28, 0xc8, 0x40);
    }
    return {};
}

} // namespace

QVTitleButton::QVTitleButton(Kind kind, QWidget *parent) : QAbstractButton(parent), m_buttonKind(kind)
{
    setFixedSize(buttonSize);
    // Clicking a title button leaves the keyboard focus where it was in the content.
    setFocusPolicy(Qt::NoFocus);
}

QVTitleButton::State QVTitleButton::drawState() const
{
    // Tested first, since a pressed button usually has the pointer over it and would otherwise
    // count as rollover.
    if (isDown())
        return State::Pressed;
    return QVWindow::isHover() ? State::Rollover : State::Normal;
}

void QVTitleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const State state = drawState();
    // In an inactive window the buttons are grey until hovered or pressed.
    const bool active = window()->isActiveWindow() || state != State::Normal;
    QColor face = active ? faceColour(m_buttonKind) : QColor(0xdc, 0xdc, 0xdc);
    if (state == State::Pressed)
        face = face.darker(130);

    // Centred on (7, 8), the middle of the 14 x 16 button, with room at the sides for the outline.
    const QRectF circle(1, 2, 12, 12);
    painter.setPen(QPen(face.darker(115), 0.5));
    painter.setBrush(face);
    painter.drawEllipse(circle);
    if (state == State::Normal)
        return;

    // The glyphs show only under the pointer, as on the platform the client was made for.
    painter.setPen(QPen(QColor(0, 0, 0, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    switch (m_buttonKind) {
    case Kind::Close:
        painter.drawLine(c + QPointF(-3, -3), c + QPointF(3, 3));
        painter.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
        break;
    case Kind::Minimise:
        painter.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        break;
    case Kind::Zoom: {
        // Two filled triangles in opposite corners, with a diagonal gap between them; an outline
        // would narrow that gap.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        QPainterPath arrows;
        arrows.moveTo(c + QPointF(-3.5, -3.5));
        arrows.lineTo(c + QPointF(1.5, -3.5));
        arrows.lineTo(c + QPointF(-3.5, 1.5));
        arrows.closeSubpath();
        arrows.moveTo(c + QPointF(3.5, 3.5));
        arrows.lineTo(c + QPointF(-1.5, 3.5));
        arrows.lineTo(c + QPointF(3.5, -1.5));
        arrows.closeSubpath();
        painter.drawPath(arrows);
        break;
    }
    }
}
