/*
 * Paints the whole button itself, without the style: the enabled flag picks the colour set, then
 * come the fill, the icon and the title in that order. The setters store their values and ask for
 * a repaint.
 */
#include "Corvalo/CustomView/QVButton/QVFilledButton.h"

#include <QPainter>

namespace {
constexpr int kIconGap = 4; // between the icon and the title
} // namespace

QVFilledButton::QVFilledButton(const QString &title, QWidget *parent) : QPushButton(title, parent) {}

void QVFilledButton::setColors(const Colors &enabled, const Colors &disabled)
{
    m_enabled = enabled;
    m_disabled = disabled;
    update();
}

void QVFilledButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void QVFilledButton::paintEvent(QPaintEvent *)
{
    const bool enabled = isEnabled();
    const Colors &colors = enabled ? m_enabled : m_disabled;
    QPainter painter(this);
    if (colors.fill.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
    const QPixmap picture = icon().isNull() ? QPixmap()
                                            : icon().pixmap(iconSize(), devicePixelRatioF(),
                                                            enabled ? QIcon::Normal : QIcon::Disabled);
    const QSize pictureSize = picture.isNull() ? QSize(0, 0) : iconSize();
    const int titleWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    const int gap = pictureSize.width() > 0 && titleWidth > 0 ? kIconGap : 0;
    // Icon, gap and title are centred as one block: with a width of 100, a 16 wide icon and a 40
    // wide title, x is (100 - 60) / 2 = 20, and the title starts at 40.
    int x = (width() - (pictureSize.width() + gap + titleWidth)) / 2;
    if (!picture.isNull()) {
        painter.drawPixmap(QRect(QPoint(x, (height() - pictureSize.height()) / 2), pictureSize), picture);
        x += pictureSize.width() + gap;
    }
    if (titleWidth > 0) {
        painter.setPen(colors.text);
        // drawText() clips to the rectangle, so one spare pixel is left on the right.
        painter.drawText(QRect(x, 0, titleWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}
