/*
 * Drives a capture by switching on the shared state, which goes from highlight through pressed and
 * selecting to adjusting, and to annotating once a tool is clicked. A press stores the start point
 * that later drags and the release build on, so events must arrive in that order. State and tool
 * are shared by reference, while the region, the drag's progress and the unfinished shape belong
 * to this object.
 */
#include "SnipCaptureMachine.h"

#include "SnipHandles.h"
#include "SnipUtil.h"

namespace QVSnip {

SnipCaptureMachine::SnipCaptureMachine(SnipSharedState &shared, SnipCaptureHost &host)
    : m_shared(shared), m_host(host)
{}

void SnipCaptureMachine::mouseDown(const QPointF &p, int clickCount)
{
    const long state = m_shared.captureState;
    // Tested before the switch, so a double click while annotating finishes the capture instead of
    // starting a shape.
    if (clickCount == 2 && state >= kStatePressed) {
        m_host.onOK();
        return;
    }
    switch (state) {
    case kStateHighlight:
        m_startPoint = p;
        m_host.setupTool();
        m_shared.captureState = kStatePressed;
        break;
    case kStateAdjusting:
        m_startPoint = p;
        m_captureWindowRect = SnipUtil::uniformRect(m_captureWindowRect);
        // The drag works on its own copy, which may take a negative size while the region stays
        // normalised.
        m_dragWindowRect = m_captureWindowRect;
        m_dragDirection = dragDirectionFromPoint(p, m_dragWindowRect);
        break;
    case kStateAnnotating:
        annotationDown(p);
        return;
    default:
        break;
    }
    m_host.hideToolkit();
}

void SnipCaptureMachine::mouseDragged(const QPointF &p)
{
    switch (m_shared.captureState) {
    case kStatePressed:
    case kStateSelecting:
        m_shared.captureState = kStateSelecting;
        m_endPoint = p;
        // Uniting two 1 x 1 squares includes both end pixels in any drag direction: (10, 10) to
        // (30, 20) gives 21 x 11.
        m_captureWindowRect = QRectF(m_startPoint, QSizeF(1, 1))
                                  .united(QRectF(m_endPoint, QSizeF(1, 1)))
                                  .intersected(m_panelFrame);
        m_host.redrawView();
        break;
    case kStateAdjusting: {
        if (m_dragDirection == kDragNone)
            break;
        const DragStep step = applyDrag(m_dragDirection, m_dragWindowRect, m_startPoint, p, m_panelFrame);
        m_endPoint = step.endPoint;
        m_dragWindowRect = step.dragWindowRect;
        m_captureWindowRect = step.region;
        // The next event measures from where the drag really went. After a clamped move the region
        // therefore stays put until the pointer comes back to the spot it grabbed.
        m_startPoint = m_endPoint;
        m_host.showTip();
        m_host.redrawView();
        break;
    }
    case kStateAnnotating:
        annotationDragged(p);
        break;
    default:
        break;
    }
}

void SnipCaptureMachine::mouseUp(const QPointF &p)
{
    switch (m_shared.captureState) {
    // A click without a drag leaves the region as it was before the press, ready for adjusting.
    case kStatePressed:
    case kStateSelecting:
        m_shared.captureState = kStateAdjusting;
        m_host.setNeedsDisplay();
        m_host.showToolkit();
        m_host.hideTip();
        m_host.setNeedsDisplay();
        break;
    case kStateAdjusting:
        m_host.showToolkit();
        m_host.hideTip();
        m_host.setNeedsDisplay();
        break;
    case kStateAnnotating:
        annotationUp(p);
        break;
    default:
        break;
    }
}

void SnipCaptureMachine::mouseMoved(const QPointF &)
{
    if (m_shared.captureState == kStateHighlight)
        m_host.captureAppScreen();
}

void SnipCaptureMachine::toolClick(int tag)
{
    // Comes first because it depends on the old tool still being set, and because the text must be
    // a shape before onOK finishes.
    endEditText();
    switch (tag) {
    case kToolCancel:
        m_host.endCapture();
        return;
    case kToolOK:
        m_host.onOK();
        return;
    default:
        if (tag < kToolRect || tag > kToolText)
            return;
        // The tags follow the order of the draw types: tag 4 gives 2, the arrow.
        m_shared.drawType = tag - kToolRect;
        m_shared.captureState = kStateAnnotating;
        m_host.setupDrawPath();
        m_host.setNeedsDisplay();
    }
}

DrawPathInfo SnipCaptureMachine::currentShape() const
{
    if (m_shared.drawType == kDrawPen)
        return DrawPathInfo::initWith(m_linePoints, kDrawPen);
    return DrawPathInfo::initWith(m_rectBeginPoint, m_rectEndPoint, m_shared.drawType);
}

void SnipCaptureMachine::annotationDown(const QPointF &p)
{
    if (!SnipUtil::isPointInRect(p, m_captureWindowRect))
        return;
    const bool text = m_shared.drawType == kDrawText;
    // A press while the editor is open only commits its text; opening another editor takes a new
    // press.
    if (text && m_host.isEditingText()) {
        endEditText();
        return;
    }
    m_rectBeginPoint = p;
    m_rectDrawing = true;
    m_linePoints.clear();
    if (text) {
        m_host.openTextEditor(p);
        // The editor's box is centred on the press; its top-left corner starts the text.
        m_rectBeginPoint = QPointF(p.x(), p.y() + 12);
    }
}

void SnipCaptureMachine::annotationDragged(const QPointF &p)
{
    // Drags that follow a press outside the region, or one that closed the editor, end here.
    if (!m_rectDrawing)
        return;
    m_rectEndPoint = p;
    if (m_shared.drawType == kDrawPen)
        m_linePoints.append(p);
    m_host.setCurrentShape(currentShape());
    m_host.setNeedsDisplayLayer();
}

void SnipCaptureMachine::annotationUp(const QPointF &p)
{
    if (!m_rectDrawing)
        return;
    m_rectDrawing = false;
    m_rectEndPoint = p;
    m_host.appendShape(currentShape());
    m_host.setNeedsDisplayInRegion();
}

void SnipCaptureMachine::endEditText()
{
    if (m_shared.drawType != kDrawText || !m_host.isEditingText())
        return;
    const auto [text, size] = m_host.closeTextEditor();
    m_rectDrawing = false;
    // The y axis points up, so the height is subtracted: from (100, 212), a size of 80 x 24 ends
    // at (180, 188).
    m_rectEndPoint = QPointF(m_rectBeginPoint.x() + size.width(), m_rectBeginPoint.y() - size.height());
    m_host.appendShape(DrawPathInfo::initWith(m_rectBeginPoint, m_rectEndPoint, text, kDrawText));
    m_host.setNeedsDisplayInRegion();
}

} // namespace QVSnip
