/*
 * Paints its own background and wrapped text, and repaints whenever the text is set.
 */
#include "SimpleLabelView.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace QVSnip {

SimpleLabelView::SimpleLabelView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SimpleLabelView::setText(const QString &text)
{
    m_text = text;
    update();
}

void SimpleLabelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 6, 6);
    // The clip leaves the corners outside the rounding unpainted.
    painter.setClipPath(rounded);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.8f));
    if (m_text.isEmpty())
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 1));
    // Measured with the same flag and font as the drawing, so the wrapping agrees. Text measuring
    // 60 x 15 in a 100 x 25 box starts at (20, 5).
    const QRectF measured = painter.boundingRect(QRectF(rect()), Qt::TextWordWrap, m_text);
    const QPointF origin((width() - measured.width()) / 2, (height() - measured.height()) / 2);
    painter.drawText(QRectF(origin, measured.size()), Qt::TextWordWrap, m_text);
}

} // namespace QVSnip
