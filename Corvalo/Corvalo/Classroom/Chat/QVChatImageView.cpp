/*
 * Paints one of two sources, a still picture held by the base class or the current frame of a
 * shared animation, and then an optional upload overlay on top. The setters only store state and
 * ask for a repaint; drawPicture does the choosing.
 */
#include "Corvalo/Classroom/Chat/QVChatImageView.h"

#include <QMovie>
#include <QPainter>

namespace {
constexpr double kSpinnerSide = 30;
}

QVChatImageView::QVChatImageView(QWidget *parent) : QVImageView(parent) {}

void QVChatImageView::setEmoji(QMovie *movie)
{
    if (m_emoji == movie)
        return;
    // The animation is shared and may keep running for other rows, so its frames must stop
    // repainting this view. It is neither started nor stopped here.
    disconnect(m_frames);
    setImage({});
    m_emoji = movie;
    if (movie)
        m_frames = connect(movie, &QMovie::frameChanged, this, [this] { update(); });
    update();
}

void QVChatImageView::clearPicture()
{
    setEmoji(nullptr);
    setImage({});
    setOverlay(Overlay::None);
}

void QVChatImageView::setOverlay(Overlay overlay, double progress)
{
    if (m_overlay == overlay && m_progress == progress)
        return;
    m_overlay = overlay;
    m_progress = progress;
    update();
}

void QVChatImageView::drawPicture(QPainter &painter)
{
    // The guarded pointer turns null if the animation is destroyed, and painting falls back to the
    // base class.
    if (m_emoji) {
        const QPixmap frame = m_emoji->currentPixmap();
        if (!frame.isNull()) {
            // Fits the frame and centres it: 100 by 50 in a 72 by 72 view becomes 72 by 36, drawn
            // 18 down.
            const QSizeF size = QSizeF(frame.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
            painter.drawPixmap(
                QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), frame,
                QRectF(frame.rect()));
        }
    } else {
        QVImageView::drawPicture(painter);
    }
    if (m_overlay == Overlay::None)
        return;
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
    const QRectF ring((width() - kSpinnerSide) / 2, (height() - kSpinnerSide) / 2, kSpinnerSide,
                      kSpinnerSide);
    if (m_overlay == Overlay::Failed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE6, 0x3C, 0x3C));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(ring.center().x(), ring.top() + 7),
                         QPointF(ring.center().x(), ring.bottom() - 12));
        painter.drawPoint(QPointF(ring.center().x(), ring.bottom() - 7));
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 3));
    painter.drawEllipse(ring.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree. The arc starts at twelve o'clock and the
    // negative span runs clockwise: progress 0.25 gives -1440, a quarter turn.
    painter.drawArc(ring.adjusted(2, 2, -2, -2), 90 * 16, -int(360 * 16 * std::clamp(m_progress, 0.0, 1.0)));
}
