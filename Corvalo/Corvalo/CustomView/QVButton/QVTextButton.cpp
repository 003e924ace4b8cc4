/*
 * Draws a text button whose colours follow a state number. setState() and setTitle() copy the
 * colours of the state into the three fields the painter uses, and paintEvent() copies them again
 * before drawing, so a colour setter only has to store its value and ask for a repaint. The
 * button's own enabled flag decides the action and the opacity, apart from the widget's enabled
 * flag.
 */
#include "Corvalo/CustomView/QVButton/QVTextButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

QVTextButton::QVTextButton(QWidget *parent) : QVButton(parent) {}

QVTextButton::QVTextButton(const QString &title, QWidget *parent) : QVButton(title, parent) {}

void QVTextButton::awakeFromUi()
{
    QVButton::awakeFromUi();
    m_isBorder = true;
    const QString title = text();
    // Without a title the button keeps the state, the own flag and the widget's enabled flag it
    // had.
    if (title.isEmpty())
        return;
    // Read before the widget is enabled below, since the answer would then be lost.
    const bool enabledInUi = isEnabled();
    setTitle(title);
    setState(isChecked() ? 1 : 0);
    QWidget::setEnabled(true);
    setIdEnabled(enabledInUi);
}

QColor QVTextButton::colorOr(std::optional<QColor> &slot, const QString &hex)
{
    // The first read stores the default in the slot, which is why the slots are mutable: the const
    // getters write to them.
    if (!slot)
        slot = QVControl::hexColor(hex);
    return *slot;
}

void QVTextButton::setColor(std::optional<QColor> &slot, const QColor &color)
{
    slot = color;
    update();
}

QColor QVTextButton::textOnColor() const
{
    return colorOr(m_textOnColor, u"0xFFFFFF"_s);
}
QColor QVTextButton::borderOnColor() const
{
    return colorOr(m_borderOnColor, u"0x1e93fa"_s);
}
QColor QVTextButton::onBlackColor() const
{
    return colorOr(m_onBlackColor, u"0x1e93fa"_s);
}
QColor QVTextButton::textOffColor() const
{
    return colorOr(m_textOffColor, u"0x1e93fa"_s);
}
QColor QVTextButton::borderOffColor() const
{
    return colorOr(m_borderOffColor, u"0x1e93fa"_s);
}
QColor QVTextButton::offBlackColor() const
{
    return colorOr(m_offBlackColor, u"0x0000"_s);
}
QColor QVTextButton::textMixedColor() const
{
    return colorOr(m_textMixedColor, u"0xFF973A"_s);
}
QColor QVTextButton::borderMixedColor() const
{
    return colorOr(m_borderMixedColor, u"0xFF973A"_s);
}
QColor QVTextButton::mixedBlackColor() const
{
    return colorOr(m_mixedBlackColor, u"0x0000"_s);
}

void QVTextButton::setTextOnColor(const QColor &color)
{
    setColor(m_textOnColor, color);
}
void QVTextButton::setBorderOnColor(const QColor &color)
{
    setColor(m_borderOnColor, color);
}
void QVTextButton::setOnBlackColor(const QColor &color)
{
    setColor(m_onBlackColor, color);
}
void QVTextButton::setTextOffColor(const QColor &color)
{
    setColor(m_textOffColor, color);
}
void QVTextButton::setBorderOffColor(const QColor &color)
{
    setColor(m_borderOffColor, color);
}
void QVTextButton::setOffBlackColor(const QColor &color)
{
    setColor(m_offBlackColor, color);
}
void QVTextButton::setTextMixedColor(const QColor &color)
{
    setColor(m_textMixedColor, color);
}
void QVTextButton::setBorderMixedColor(const QColor &color)
{
    setColor(m_borderMixedColor, color);
}
void QVTextButton::setMixedBlackColor(const QColor &color)
{
    setColor(m_mixedBlackColor, color);
}

double QVTextButton::borderWidth() const
{
    // The default is written back, so a width of 0 cannot be had while isBorder is set, and the 1
    // stays if isBorder is cleared later.
    if (m_isBorder && m_borderWidth == 0)
        m_borderWidth = 1;
    return m_borderWidth;
}

double QVTextButton::cornerRadius() const
{
    if (m_isBorder && m_cornerRadius == 0)
        m_cornerRadius = 5;
    return m_cornerRadius;
}

std::optional<QVTextButton::StateColors> QVTextButton::colorsOf(qint64 state) const
{
    switch (state) {
    case 1:
        return StateColors{textOnColor(), borderOnColor(), onBlackColor()};
    case 0:
        return StateColors{textOffColor(), borderOffColor(), offBlackColor()};
    case -1:
        return StateColors{textMixedColor(), borderMixedColor(), mixedBlackColor()};
    default:
        return std::nullopt;
    }
}

void QVTextButton::applyColors(qint64 state)
{
    // An unknown state has no colours, so the fields keep those applied last.
    const auto colors = colorsOf(state);
    if (!colors)
        return;
    m_layerBackground = colors->fill;
    // As a button's title colour: kept only while there is a title to colour.
    if (!text().isEmpty())
        m_titleColor = colors->text;
    m_layerBorderColor = colors->border;
}

void QVTextButton::setState(qint64 state)
{
    // Kept for any value, but an unknown one leaves the name alone: after setState(1) and
    // setState(5), state() still answers 1 and the On colours stay.
    m_state = state;
    update();
    if (!colorsOf(state))
        return;
    applyColors(state);
    m_stateString = state == 1 ? u"On"_s : state == 0 ? u"Off"_s : u"Mixed"_s;
}

qint64 QVTextButton::state() const
{
    if (m_stateString == u"On"_s)
        return 1;
    if (m_stateString == u"Mixed"_s)
        return -1;
    return 0;
}

void QVTextButton::setTitle(const QString &title)
{
    setText(title);
    // A new title loses its colour.
    applyColors(m_state);
    update();
}

void QVTextButton::setButtonEnabled(bool enabled)
{
    if (enabled)
        QWidget::setEnabled(true);
    setIdEnabled(enabled);
}

void QVTextButton::setIdEnabled(bool enabled)
{
    m_idEnabled = enabled;
    m_alpha = enabled ? 1.0 : 0.3;
    update();
}

bool QVTextButton::isActionEnabled() const
{
    // Takes the place of the widget's enabled flag in the base class's sendAction(), so a dimmed
    // button refuses its click though the widget is enabled.
    return m_idEnabled;
}

void QVTextButton::paintEvent(QPaintEvent *)
{
    // Picks up colours set since the state was last applied; until then titleColor() and the layer
    // getters answer the old ones.
    applyColors(m_state);
    QPainter painter(this);
    QVControl::paintWithAlpha(painter, this, m_alpha, [this](QPainter &layer) { paintLayer(layer); });
}

void QVTextButton::paintLayer(QPainter &painter)
{
    const double border = borderWidth();
    const double radius = cornerRadius();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, m_layerBackground);
    if (border > 0) {
        // A layer's border lies inside its bounds.
        const QRectF inner = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        // The stroke is centred on its path, so with border 1 and radius 5 the path is inset by
        // 0.5 and rounded by 4.5, and the outer edge of the stroke meets the edge of the fill;
        // qMax keeps a thick border from giving a negative radius.
        const double innerRadius = qMax(0.0, radius - border / 2);
        painter.setPen(QPen(m_layerBorderColor, border));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    painter.setPen(m_titleColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
