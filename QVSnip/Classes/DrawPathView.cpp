/*
 * Draws annotation shapes through one static routine that serves both the live widget and the
 * snapshot picture. Both paths walk the same list of finished shapes; they differ in the mapping
 * function they pass, which turns a screen rectangle into the target's y-up space, and in the
 * height used for the flip. The live path takes off both origins, so setOrigins has to be called
 * before painting, while the snapshot path takes off the panel's alone. Only the live path adds
 * the shape still being dragged, on top of the finished ones.
 */
#include "DrawPathView.h"

#include "SnipCaptureMachine.h"
#include "SnipFlip.h"
#include "SnipShapes.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

namespace QVSnip {

DrawPathView::DrawPathView(const SnipSharedState &shared, QWidget *parent) : QWidget(parent), m_shared(shared)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DrawPathView::setOrigins(const QPointF &panelOrigin, const QPointF &frameOrigin)
{
    m_panelOrigin = panelOrigin;
    m_frameOrigin = frameOrigin;
}

QRectF DrawPathView::rectFromScreen(const QRectF &rect) const
{
    return rect.translated(-m_panelOrigin).translated(-m_frameOrigin);
}

void DrawPathView::paintEvent(QPaintEvent *)
{
    if (m_shared.captureState != kStateAnnotating)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCommentInRect(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    if (m_currentInfo)
        drawShape(painter, *m_currentInfo, height(), [this](const QRectF &r) { return rectFromScreen(r); });
}

void DrawPathView::drawCommentInRect(QPainter &painter, const QRectF &clip) const
{
    // The clip is set without a save, so in paintEvent it still holds for the current shape drawn
    // afterwards.
    painter.setClipRect(flipRect(clip, height()));
    for (const DrawPathInfo &shape : m_rectArray)
        drawShape(painter, shape, height(), [this](const QRectF &r) { return rectFromScreen(r); });
}

void DrawPathView::drawFinishCommentInRect(QPainter &painter, const QRectF &clip, qreal panelHeight) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(flipRect(clip, panelHeight));
    // The snapshot has the panel's coordinates.
    const QPointF panelOrigin = m_panelOrigin;
    // With a panel origin of (1920, 0), a shape starting at screen x 2000 lands at x 80 of the
    // picture.
    for (const DrawPathInfo &shape : m_rectArray)
        drawShape(painter, shape, panelHeight,
                  [panelOrigin](const QRectF &r) { return r.translated(-panelOrigin); });
    painter.restore();
}

void DrawPathView::drawShape(QPainter &painter, const DrawPathInfo &shape, qreal targetHeight,
                             const std::function<QRectF(const QRectF &)> &toTarget)
{
    // The size is negative when the drag went left or down, which keeps the start and end distinct
    // for the shape builders.
    const QRectF R = toTarget(QRectF(shape.startPoint, QSizeF(shape.endPoint.x() - shape.startPoint.x(),
                                                              shape.endPoint.y() - shape.startPoint.y())));
    const QPen pen(Qt::red, kShapeLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    // The shapes are built in y-up coordinates; the painter flips them at this one place.
    painter.setTransform(upTransform(targetHeight), true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (shape.drawType) {
    case kDrawRect:
        if (const auto box = boxShape(R))
            painter.drawRect(*box);
        break;
    case kDrawEllipse:
        if (const auto box = boxShape(R))
            painter.drawEllipse(*box);
        break;
    case kDrawArrow:
        if (const auto arrow = arrowShape(R)) {
            QPainterPath path;
            path.addPolygon(*arrow);
            path.closeSubpath();
            painter.fillPath(path, Qt::red);
            painter.drawPath(path);
        }
        break;
    case kDrawPen: {
        QPolygonF points;
        // The mapping takes rectangles only, so each point travels as the corner of a 1 x 1
        // square.
        for (const QPointF &point : shape.points)
            points << toTarget(QRectF(point, QSizeF(1, 1))).topLeft();
        painter.drawPath(penShape(points));
        break;
    }
    case kDrawText:
        // The text tool's drag shape carries no text and is skipped here.
        if (!shape.editText.isEmpty()) {
            // Text must not be mirrored: its box goes through the flip, the glyphs do not.
            const QRectF box = flipRect(textBox(R), targetHeight);
            // Restoring drops the flip set above, and saving again balances the restore at the end
            // of the method.
            painter.restore();
            painter.save();
            QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            font.setPixelSize(int(kTextFontSize));
            painter.setFont(font);
            painter.setPen(Qt::red);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shape.editText);
        }
        break;
    default:
        break;
    }
    painter.restore();
}

} // namespace QVSnip
