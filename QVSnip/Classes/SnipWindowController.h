// The controller of one capture panel: it photographs its screen, proposes the window under the
// pointer, hands the highlight to the screen the pointer moves to, runs the state machine on the
// panel's mouse events and finishes with the image of the region and its annotations.
#pragma once

#include "SnipCaptureMachine.h"
#include "SnipWindow.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>

class QScreen;

namespace QVSnip {

class AutoHeightTextView;
class SnipManager;
class SnipView;

// Main thread.
class SnipWindowController : public QObject, public MouseEventProtocol, private SnipCaptureHost
{
    Q_OBJECT

public:
    SnipWindowController(SnipManager &manager, SnipWindow *window, SnipView *view);
    ~SnipWindowController() override;

    SnipWindow *window() const { return m_window.get(); }
    SnipView *snipView() const;
    QImage originImage() const { return m_originImage; }
    QImage darkImage() const { return m_darkImage; }
    QRectF captureWindowRect() const { return m_machine.captureWindowRect(); }
    QRectF lastRect() const { return m_lastRect; }
    const SnipCaptureMachine &machine() const { return m_machine; }
    AutoHeightTextView *editTextView() const;

    void startCaptureWithScreen(QScreen *screen);
    void doSnapshot(QScreen *screen);
    void captureAppScreen() override;
    void redrawView(const QImage &image);
    void onOK() override;
    /// Brings the panel to the front with the keyboard focus.
    void showWindow();

    void mouseDown(QMouseEvent *event) override;
    void mouseUp(QMouseEvent *event) override;
    void mouseDragged(QMouseEvent *event) override;
    void mouseMoved(QMouseEvent *event) override;

private:
    void onNotifyMouseChange(QObject *context);
    QRectF screenFrame() const;

    // SnipCaptureHost
    void setupTool() override;
    void showToolkit() override;
    void hideToolkit() override;
    void showTip() override;
    void hideTip() override;
    void setNeedsDisplay() override;
    void redrawView() override { redrawView(m_originImage); }
    void setupDrawPath() override;
    void endCapture() override;
    void setCurrentShape(const DrawPathInfo &shape) override;
    void appendShape(const DrawPathInfo &shape) override;
    void setNeedsDisplayLayer() override;
    void setNeedsDisplayInRegion() override;
    bool isEditingText() const override;
    void openTextEditor(const QPointF &point) override;
    std::pair<QString, QSizeF> closeTextEditor() override;

    SnipManager &m_manager;
    std::unique_ptr<SnipWindow> m_window;
    QPointer<SnipView> m_snipView;
    QPointer<QScreen> m_screen;
    QImage m_originImage;
    QImage m_darkImage;
    QRectF m_lastRect;
    SnipCaptureMachine m_machine;
    QPointer<AutoHeightTextView> m_editTextView;
};

} // namespace QVSnip
