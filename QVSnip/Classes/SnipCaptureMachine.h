// The capture's state machine on one screen, without widgets: it turns the pointer's presses, drags
// and releases (screen coordinates) into the region, its handles and the annotation shapes, and asks
// its host to redraw, place the tool bar and tip, open the text editor, finish or cancel.
#pragma once

#include "DrawPathInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace QVSnip {

/// Capture states: 1 highlight, 2 pressed, 3 selecting, 4 adjusting, 5 annotating.
enum CaptureState : long {
    kStateHighlight = 1,
    kStatePressed,
    kStateSelecting,
    kStateAdjusting,
    kStateAnnotating
};

/// Tool bar tags: 0 cancel, 1 OK, 2 to 6 the tools rectangle, ellipse, arrow, pen and text.
enum ToolTag : int { kToolCancel = 0, kToolOK = 1, kToolRect = 2, kToolText = 6 };

/// The state every screen of one capture shares (held by the manager).
struct SnipSharedState
{
    long captureState = kStateHighlight;
    std::int32_t drawType = kDrawRect;
};

// Main thread.
class SnipCaptureHost
{
public:
    virtual ~SnipCaptureHost() = default;
    virtual void captureAppScreen() = 0; // propose the window under the pointer
    virtual void setupTool() = 0;        // the hidden tool bar and size tip, with the click callback
    virtual void showToolkit() = 0;
    virtual void hideToolkit() = 0;
    virtual void showTip() = 0;
    virtual void hideTip() = 0;
    virtual void setNeedsDisplay() = 0; // the capture view
    virtual void redrawView() = 0;      // push the region with the snapshot
    virtual void setupDrawPath() = 0;   // the annotation layer over the visible region
    virtual void onOK() = 0;            // finish with the image
    virtual void endCapture() = 0;      // end without a result
    // Annotations.
    virtual void setCurrentShape(const DrawPathInfo &shape) = 0;
    virtual void appendShape(const DrawPathInfo &shape) = 0;
    virtual void setNeedsDisplayLayer() = 0;
    virtual void setNeedsDisplayInRegion() = 0;
    virtual bool isEditingText() const = 0;
    virtual void openTextEditor(const QPointF &point) = 0;
    // Removes the editor; its text and its frame's size at that moment.
    virtual std::pair<QString, QSizeF> closeTextEditor() = 0;
};

// Main thread.
class SnipCaptureMachine
{
public:
    SnipCaptureMachine(SnipSharedState &shared, SnipCaptureHost &host);

    void setPanelFrame(const QRectF &frame) { m_panelFrame = frame; }
    QRectF panelFrame() const { return m_panelFrame; }
    QRectF captureWindowRect() const { return m_captureWindowRect; }
    void setCaptureWindowRect(const QRectF &rect) { m_captureWindowRect = rect; }

    // The pointer's location and the press's click count.
    void mouseDown(const QPointF &p, int clickCount);
    void mouseDragged(const QPointF &p);
    void mouseUp(const QPointF &p);
    void mouseMoved(const QPointF &p);
    // The tool bar's callback with the clicked button's tag.
    void toolClick(int tag);
    void endEditText();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QRectF dragWindowRect() const { return m_dragWindowRect; }
    int dragDirection() const { return m_dragDirection; }
    QPointF rectBeginPoint() const { return m_rectBeginPoint; }
    bool rectDrawing() const { return m_rectDrawing; }

private:
    void annotationDown(const QPointF &p);
    void annotationDragged(const QPointF &p);
    void annotationUp(const QPointF &p);
    DrawPathInfo currentShape() const;

    SnipSharedState &m_shared;
    SnipCaptureHost &m_host;
    QRectF m_panelFrame;
    QRectF m_captureWindowRect;
    QPointF m_startPoint, m_endPoint;
    QRectF m_dragWindowRect;
    int m_dragDirection = -1;
    QPointF m_rectBeginPoint, m_rectEndPoint;
    bool m_rectDrawing = false;
    QList<QPointF> m_linePoints;
};

} // namespace QVSnip
