/*
 * Paints a combo box entirely by itself and restricts how it can be operated. paintEvent() never
 * calls the base class, so the style draws nothing, and layers fill, arrow, item icon, border and
 * title in that order. Colours and the arrow name are resolved by getters that store their default
 * on the first read, which is usually the first paint. Presses and keys reach QComboBox only while
 * m_isOK is set, and hover cursors work only after awakeFromUi() has run.
 */
#include "Corvalo/CustomView/QVPopUpButton/QVPopUpButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 LiveStateLive = 2;
constexpr double ArrowRightInset = 10;
constexpr double TitleX = 15;
} // namespace

QVPopUpButton::QVPopUpButton(QWidget *parent) : QComboBox(parent)
{
    // Neither a click nor Tab gives the button the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

void QVPopUpButton::awakeFromUi()
{
    m_hasArea = true;
    update();
}

QColor QVPopUpButton::backgroundColor() const
{
    if (!m_backgroundColor.isValid())
        m_backgroundColor = QVControl::hexColor(u"0x1e93fa"_s);
    return m_backgroundColor;
}

QColor QVPopUpButton::bColor() const
{
    // The fill is copied once: after the first paint, setBackgroundColor() alone changes the fill
    // and leaves the border in the earlier colour.
    if (!m_bColor.isValid())
        m_bColor = backgroundColor();
    return m_bColor;
}

QColor QVPopUpButton::titleColor() const
{
    if (!m_titleColor.isValid())
        m_titleColor = QVControl::hexColor(u"0xFFFFFF"_s);
    return m_titleColor;
}

QString QVPopUpButton::imagePopUp() const
{
    if (m_imagePopUp.isEmpty())
        m_imagePopUp = u"下拉"_s;
    return m_imagePopUp;
}

void QVPopUpButton::selectItemAtIndex(int) {}

bool QVPopUpButton::selectItemWithTag(qint64)
{
    return false;
}

void QVPopUpButton::mousePressEvent(QMouseEvent *event)
{
    // QComboBox opens its menu from the press, so holding the event back keeps the menu shut;
    // accepting it also keeps it from the parent.
    if (m_isOK)
        QComboBox::mousePressEvent(event);
    else
        event->accept();
}

void QVPopUpButton::wheelEvent(QWheelEvent *event)
{
    // The wheel never changes the selection.
    event->ignore();
}

void QVPopUpButton::keyPressEvent(QKeyEvent *event)
{
    // Keys can open the menu or change the selection too, so they obey the same flag as the mouse.
    if (m_isOK)
        QComboBox::keyPressEvent(event);
    else
        event->accept();
}

void QVPopUpButton::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    if (!m_hasArea || !QVControl::isKeyWindowHover(this))
        return;
    // No channel information counts as not live and leaves the cursor alone.
    const auto channel = QVApp::sharedApp().channelInfo();
    if (channel && channel->liveState == LiveStateLive)
        QVControl::queuePointingHandCursor(this);
}

void QVPopUpButton::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    // The live state is not asked here, so the arrow returns even if the lesson ended while the
    // pointer was inside.
    if (m_hasArea && QVControl::isKeyWindowHover(this))
        QVControl::queueArrowCursor(this);
}

QRectF QVPopUpButton::arrowRect() const
{
    const QPixmap arrow = QVControl::imageNamed(imagePopUp());
    const QSizeF size = arrow.deviceIndependentSize();
    // With a button 120 wide and an arrow 12 wide, x is 120 - 12 - 10 = 98.
    return {width() - size.width() - ArrowRightInset, (height() - size.height()) / 2, size.width(),
            size.height()};
}

QRectF QVPopUpButton::titleRect() const
{
    if (currentText().isEmpty())
        return {};
    const double textHeight = QFontMetricsF(font()).height();
    // Centred by font height: in a button 30 high, a 16 high line starts at y 7.
    return {TitleX, (height() - textHeight) / 2, double(width()), textHeight};
}

void QVPopUpButton::paintEvent(QPaintEvent *)
{
    // The whole button is drawn each time (flipped coordinates: y 0 at the top).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, 2, 2);
    painter.fillPath(shape, backgroundColor());

    const QRectF arrow = arrowRect();
    const QPixmap arrowImage = QVControl::imageNamed(imagePopUp());
    if (!arrowImage.isNull())
        painter.drawPixmap(arrow, arrowImage, QRectF(arrowImage.rect()));

    const QIcon selectedIcon = currentIndex() >= 0 ? itemIcon(currentIndex()) : QIcon();
    if (!selectedIcon.isNull()) {
        // The icon's first available size is used, or the combo box's icon size if it reports
        // none.
        const QSize natural = selectedIcon.availableSizes().value(0, iconSize());
        // Centred between the left edge and the arrow, not in the whole button: with the arrow at
        // 98, an 18 wide icon starts at 40.
        const QRectF place((arrow.x() - natural.width()) / 2, (height() - natural.height()) / 2,
                           natural.width(), natural.height());
        painter.drawPixmap(place, selectedIcon.pixmap(natural), QRectF(QPointF(), natural));
    }

    const double border = 1;
    painter.setPen(QPen(bColor(), border));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the 1 wide line is moved in by 0.5 to lie wholly inside the
    // widget; the radius shrinks likewise from 2 to 1.5.
    painter.drawRoundedRect(bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2), 1.5, 1.5);

    const QRectF title = titleRect();
    // With no selected text titleRect() is empty and the title is skipped.
    if (!title.isEmpty()) {
        painter.setPen(titleColor());
        painter.setFont(font());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, currentText());
    }
}
