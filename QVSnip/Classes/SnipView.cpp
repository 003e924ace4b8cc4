#include "SnipView.h"

#include "DrawPathView.h"
#include "NSColor+Helper.h"
#include "SimpleLabelView.h"
#include "SnipCaptureMachine.h"
#include "SnipConstants.h"
#include "SnipFlip.h"
#include "SnipHandles.h"
#include "SnipLayout.h"
#include "SnipUtil.h"
#include "ToolContainer.h"

#include <QPainter>

namespace QVSnip {

SnipView::SnipView(const SnipSharedState &shared, QWidget *parent) : QWidget(parent), m_shared(shared)
{
    // The view handles no mouse event: presses, drags and moves go on to the panel, which runs the
    // state machine (only the tool bar's buttons take their presses).
}

ToolContainer *SnipView::toolContainer() const
{
    return m_toolContainer;
}

SimpleLabelView *SnipView::tipView() const
{
    return m_tipView;
}

DrawPathView *SnipView::pathView() const
{
    return m_pathView;
}

void SnipView::setDrawingRect(const QRectF &rect)
{
    m_drawingRect = rect;
    if (m_toolContainer && !m_toolContainer->isHidden())
        showToolkit();
}

QRectF SnipView::visibleRegion() const
{
    return m_drawingRect.intersected(QRectF(QPointF(0, 0), QSizeF(size())));
}

QRectF SnipView::toQt(const QRectF &rect) const
{
    return flipRect(rect, height());
}

void SnipView::setupTrackingArea(const QRectF &)
{
    // Qt drops a move without buttons at the first widget that does not track the mouse; the view
    // tracks and passes every move on (QWidget ignores them) to the panel.
    setMouseTracking(true);
}

void SnipView::setupTool()
{
    m_toolContainer = new ToolContainer(this);
    hideToolkit();
    m_tipView = new SimpleLabelView(this);
    hideTip();
}

void SnipView::setupDrawPath()
{
    if (m_pathView)
        return;
    m_pathView = new DrawPathView(m_shared, this);
    const QRectF frame = visibleRegion();
    m_pathView->setOrigins(m_panelFrame.topLeft(), frame.topLeft());
    m_pathView->setGeometry(toQt(frame).toAlignedRect());
    m_pathView->show();
}

void SnipView::showToolkit()
{
    if (!m_toolContainer)
        return;
    const QRect frame = toQt(toolkitFrame(visibleRegion())).toAlignedRect();
    if (m_toolContainer->geometry() != frame)
        m_toolContainer->setGeometry(frame);
    if (m_toolContainer->isHidden())
        m_toolContainer->show();
}

void SnipView::hideToolkit()
{
    if (m_toolContainer)
        m_toolContainer->hide();
}

void SnipView::showTip()
{
    showTipAt(SnipUtil::pointerLocation(), visibleRegion());
}

void SnipView::showTipAt(const QPointF &pointer, const QRectF &region)
{
    if (!m_tipView)
        return;
    const QRectF frame = tipFrame(pointer, m_panelFrame).translated(-m_panelFrame.topLeft());
    m_tipView->setGeometry(toQt(frame).toAlignedRect());
    m_tipView->setText(tipText(region));
    m_tipView->show();
}

void SnipView::hideTip()
{
    if (m_tipView)
        m_tipView->hide();
}

QRectF SnipView::pointRect(int code, const QRectF &rect)
{
    const QPointF c = code >= 0 && code < kDRAG_POINT_NUM ? dragPointCenter(code, rect) : QPointF(0, 0);
    return QRectF(c.x() - kDRAG_POINT_LEN, c.y() - kDRAG_POINT_LEN, 2 * kDRAG_POINT_LEN, 2 * kDRAG_POINT_LEN);
}

void SnipView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    const QRectF r = visibleRegion();
    const QRectF target = toQt(r);
    // The picture has the view's size: its part under the region shows the screen undimmed.
    painter.drawImage(target, m_image, target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colorFromInt(kBORDER_LINE_COLOR), kBORDER_LINE_WIDTH));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(target);
    if (m_shared.captureState != kStateAdjusting)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int code = 0; code < kDRAG_POINT_NUM; ++code)
        painter.drawEllipse(toQt(pointRect(code, r)));
}

} // namespace QVSnip
