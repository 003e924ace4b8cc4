/*
 * A push button that draws itself from one of four looks, chosen by a state number. setState
 * stores the number, and showType writes it as text and copies the look's colours and icon into
 * the fields that paintLayer draws from. Each painting first runs updateUI, which reads the state
 * back from that text and applies the look again. Hovering and clicking go through setState too,
 * and a release inside the button then emits clicked.
 */
#include "Corvalo/CustomView/QVImageButton/QVImageButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

QVImageButton::QVImageButton(QWidget *parent) : QPushButton(parent)
{
    // Keeps keyboard focus, and a dialog's automatic choice of default button, away from this one.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    m_titleColor = palette().color(QPalette::ButtonText);
}

void QVImageButton::awakeFromUi()
{
    // A disabled widget would get no mouse events: the own flag takes the interface file's value.
    const bool enabledInUi = isEnabled();
    QWidget::setEnabled(true);
    // This sets a state of its own, so the checked state has to be applied after it.
    setIsEnabled(enabledInUi);
    setState(isChecked() ? 1 : 0);
    if (!text().isEmpty())
        setTitle(text());
}

void QVImageButton::setState(qint64 state)
{
    m_state = state;
    showType(state);
}

// Reads the text written by showType, not m_state: a stored state of 5 was written as 999 and
// comes back as DisabledState.
qint64 QVImageButton::state() const
{
    if (m_stateString == u"On"_s)
        return 1;
    if (m_stateString == u"Off"_s)
        return 0;
    if (m_stateString == u"Mixed"_s)
        return -1;
    return DisabledState;
}

const QVImageButton::Look &QVImageButton::lookOf(qint64 type) const
{
    switch (type) {
    case 0:
        return m_default;
    case -1:
        return m_hover;
    case 1:
        return m_select;
    default:
        return m_disabled;
    }
}

void QVImageButton::showType(qint64 type)
{
    switch (type) {
    case 0:
        m_stateString = u"Off"_s;
        break;
    case -1:
        m_stateString = u"Mixed"_s;
        break;
    case 1:
        m_stateString = u"On"_s;
        break;
    default:
        m_stateString = u"999"_s;
        break;
    }
    const Look &look = lookOf(type);
    setUIWithBackgroundColor(look.background, look.border, look.title, look.icon);
}

// An invalid colour or a null icon means no change. A look with no icon of its own therefore keeps
// showing the icon of the look before it.
void QVImageButton::setUIWithBackgroundColor(const QColor &background, const QColor &border,
                                             const QColor &title, const QPixmap &icon)
{
    if (background.isValid())
        m_layerBackground = background;
    if (border.isValid())
        m_layerBorderColor = border;
    if (title.isValid())
        setTitleTextColor(title);
    if (!icon.isNull())
        m_image = icon;
    updateSwitchLine();
    requestRedraw();
}

void QVImageButton::setTitleTextColor(const QColor &color)
{
    // The colour is dropped while there is no title, which is why setTitle applies the look again
    // once the text is set.
    if (!color.isValid() || text().isEmpty())
        return;
    m_titleColor = color;
    requestRedraw();
}

void QVImageButton::setTitle(const QString &title)
{
    setText(title);
    showType(m_state);
}

// Like the other look setters, this stores the value and shows it at once, whatever the state. The
// next painting applies the current state's look again and replaces it wherever that look has a
// value of its own.
void QVImageButton::setDefaultBackgroudColor(const QColor &color)
{
    m_default.background = color;
    setUIWithBackgroundColor(color, {}, {}, {});
}

void QVImageButton::setHoverBackgroudColor(const QColor &color)
{
    m_hover.background = color;
    setUIWithBackgroundColor(color, {}, {}, {});
}

void QVImageButton::setSelectBackgroudColor(const QColor &color)
{
    m_select.background = color;
    setUIWithBackgroundColor(color, {}, {}, {});
}

void QVImageButton::setDisabledBackgroudColor(const QColor &color)
{
    m_disabled.background = color;
    setUIWithBackgroundColor(color, {}, {}, {});
}

void QVImageButton::setDefaultBorderColor(const QColor &color)
{
    m_default.border = color;
    setUIWithBackgroundColor({}, color, {}, {});
}

void QVImageButton::setHoverBorderColor(const QColor &color)
{
    m_hover.border = color;
    setUIWithBackgroundColor({}, color, {}, {});
}

void QVImageButton::setSelectBorderColor(const QColor &color)
{
    m_select.border = color;
    setUIWithBackgroundColor({}, color, {}, {});
}

void QVImageButton::setDisabledBorderColor(const QColor &color)
{
    m_disabled.border = color;
    setUIWithBackgroundColor({}, color, {}, {});
}

void QVImageButton::setDefaultTitleColor(const QColor &color)
{
    m_default.title = color;
    setUIWithBackgroundColor({}, {}, color, {});
}

void QVImageButton::setHoverTitleColor(const QColor &color)
{
    m_hover.title = color;
    setUIWithBackgroundColor({}, {}, color, {});
}

void QVImageButton::setSelectTitleColor(const QColor &color)
{
    m_select.title = color;
    setUIWithBackgroundColor({}, {}, color, {});
}

void QVImageButton::setDisabledTitleColor(const QColor &color)
{
    m_disabled.title = color;
    setUIWithBackgroundColor({}, {}, color, {});
}

void QVImageButton::setDefaultIcon(const QPixmap &icon)
{
    m_default.icon = icon;
    setUIWithBackgroundColor({}, {}, {}, icon);
}

void QVImageButton::setHoverIcon(const QPixmap &icon)
{
    m_hover.icon = icon;
    setUIWithBackgroundColor({}, {}, {}, icon);
}

void QVImageButton::setSelectIcon(const QPixmap &icon)
{
    m_select.icon = icon;
    setUIWithBackgroundColor({}, {}, {}, icon);
}

void QVImageButton::setDisabledIcon(const QPixmap &icon)
{
    m_disabled.icon = icon;
    setUIWithBackgroundColor({}, {}, {}, icon);
}

void QVImageButton::setIsShowBorder(bool show)
{
    m_isShowBorder = show;
    // A shown border is at least visible: a width of 0 or less becomes 1, and that 1 stays stored
    // after the border is hidden.
    if (show && m_borderWidth <= 0)
        m_borderWidth = 1;
    m_layerBorderWidth = show ? m_borderWidth : 0;
    requestRedraw();
}

void QVImageButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    if (m_isShowBorder && m_borderWidth <= 0)
        m_borderWidth = 1;
    m_layerBorderWidth = m_isShowBorder ? m_borderWidth : 0;
    requestRedraw();
}

void QVImageButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    if (radius != 0)
        m_layerCornerRadius = radius;
    requestRedraw();
}

// Works on the button's own flag and leaves Qt's alone, so a disabled button still receives mouse
// events. Enabling puts the state to 0, even if it was 1.
void QVImageButton::setIsEnabled(bool enabled)
{
    m_isEnabled = enabled;
    m_alpha = enabled ? 1.0 : 0.3;
    setState(enabled ? 0 : DisabledState);
}

// Only enabling is passed to Qt, which lifts an earlier Qt-level disabling; turning off uses the
// own flag alone.
void QVImageButton::setButtonEnabled(bool enabled)
{
    if (enabled)
        QWidget::setEnabled(true);
    setIsEnabled(enabled);
}

double QVImageButton::switchLineWight() const
{
    if (!m_isSwitch)
        m_switchLineWight = 0;
    return m_switchLineWight;
}

// Emits clicked by hand because the mouse handlers never reach QPushButton's own. Returns false,
// with no signal, while the own flag is off.
bool QVImageButton::sendAction()
{
    if (!m_isEnabled)
        return false;
    emit clicked(isChecked());
    return true;
}

void QVImageButton::updateSwitchLine()
{
    if (m_isSwitch && m_state == 1) {
        // A bar already shown keeps its size and colour.
        if (!m_switchLine) {
            const double wight = switchLineWight();
            // The bar lies along the bottom edge: at height 40 and thickness 2 it starts at y =
            // 38.
            m_switchLine = QRectF(0, height() - wight, width(), wight);
            m_switchLineColor = m_select.title;
        }
    } else {
        m_switchLine.reset();
    }
}

void QVImageButton::updateUI()
{
    if (m_isShowBorder) {
        // May raise the stored width to 1, so the layer width is copied after it.
        setBorderWidth(m_borderWidth);
        m_layerBorderWidth = m_borderWidth;
    } else {
        m_layerBorderWidth = 0;
    }
    if (m_cornerRadius != 0)
        m_layerCornerRadius = m_cornerRadius;
    showType(state());
}

void QVImageButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (!QVControl::isKeyWindowHover(this))
        return;
    if (!m_isEnabled || QVControl::isAbnormal())
        return;
    QVControl::setPointingHandCursor(this);
    // A switch, or a button in state 1, keeps its look under the mouse and gets only the cursor.
    if (!m_isSwitch && m_state != 1)
        setState(-1);
}

void QVImageButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (!QVControl::isKeyWindowHover(this))
        return;
    // Comes before the enabled check, so a button disabled while hovered still gives the arrow
    // back.
    QVControl::setArrowCursor(this);
    if (m_isEnabled && !m_isSwitch && m_state != 1)
        setState(0);
}

// Accepted without calling the base class, so QPushButton neither goes down nor emits clicked; the
// release does the work.
void QVImageButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void QVImageButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QVImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_isEnabled || !rect().contains(event->position().toPoint()))
        return;
    // A switch goes from 0 to 1 and from any other state to 0. A plain button stays at 1, since
    // entering and leaving pass over that state. Either way the state is set before clicked goes
    // out, so listeners see the new one.
    if (m_isSwitch)
        setState(m_state == 0 ? 1 : 0);
    else
        setState(1);
    if (m_isEnabled)
        sendAction();
}

void QVImageButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateUI();
}

void QVImageButton::requestRedraw()
{
    // Drawing applies the look again; that must not ask for yet another drawing.
    if (!m_painting)
        update();
}

void QVImageButton::paintEvent(QPaintEvent *)
{
    m_painting = true;
    updateUI();
    m_painting = false;
    QPainter painter(this);
    QVControl::paintWithAlpha(painter, this, m_alpha, [this](QPainter &layer) { paintLayer(layer); });
}

void QVImageButton::paintLayer(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_layerCornerRadius, m_layerCornerRadius);
    // Keeps the icon and the switch bar from spilling over the rounded corners.
    if (m_layerCornerRadius != 0)
        painter.setClipPath(shape);
    painter.fillPath(shape, m_layerBackground);

    // Icon and title side by side, centred together.
    const QString title = text();
    QSizeF iconSize = m_image.isNull() ? QSizeF() : m_image.deviceIndependentSize();
    // Only shrinks: an 80 x 40 icon in a 40 x 40 button becomes 40 x 20, while a smaller one keeps
    // its size.
    if (iconSize.width() > width() || iconSize.height() > height())
        iconSize = iconSize.scaled(bounds.size(), Qt::KeepAspectRatio);
    const QFontMetricsF metrics(font());
    const double gap = (!m_image.isNull() && !title.isEmpty()) ? 4 : 0;
    const double titleWidth = title.isEmpty() ? 0 : metrics.horizontalAdvance(title);
    // In a button 100 wide, a 20-wide icon, the gap of 4 and a 36-wide title start at x = 20,
    // which puts the title at 44.
    double x = (width() - iconSize.width() - gap - titleWidth) / 2;
    if (!m_image.isNull()) {
        painter.drawPixmap(QRectF(x, (height() - iconSize.height()) / 2, iconSize.width(), iconSize.height()),
                           m_image, QRectF(m_image.rect()));
        x += iconSize.width() + gap;
    }
    if (!title.isEmpty()) {
        painter.setPen(m_titleColor);
        painter.setFont(font());
        painter.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    if (m_switchLine)
        painter.fillRect(*m_switchLine, m_switchLineColor);
    if (m_layerBorderWidth > 0) {
        // A pen is centred on its path, so the path moves in by half the width to keep the border
        // inside the button. Width 2 and radius 8 give an inset of 1 and a radius of 7.
        const double half = m_layerBorderWidth / 2;
        painter.setPen(QPen(m_layerBorderColor, m_layerBorderWidth));
        painter.setBrush(Qt::NoBrush);
        const double radius = qMax(0.0, m_layerCornerRadius - half);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius, radius);
    }
}

// Changes nothing but the cursor; unlike QVImageButton it checks isAbnormal on leaving as well as
// on entering.
void QVIconButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (QVControl::isKeyWindowHover(this) && !QVControl::isAbnormal())
        QVControl::setPointingHandCursor(this);
}

void QVIconButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (QVControl::isKeyWindowHover(this) && !QVControl::isAbnormal())
        QVControl::setArrowCursor(this);
}
