// A capture panel: a frameless, stay-on-top window over one whole screen that shows the screen's
// dimmed picture and passes its mouse events to its controller. It bypasses the window manager and
// does not activate itself when shown; its controller gives it the keyboard focus (Esc, text tool).
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QMouseEvent;
class QScreen;

namespace QVSnip {

/// What a capture panel passes its mouse events to. The event may be null for mouseMoved, when the
/// pointer left the panel.
class MouseEventProtocol
{
public:
    virtual ~MouseEventProtocol() = default;
    virtual void mouseDown(QMouseEvent *event) = 0;
    virtual void mouseUp(QMouseEvent *event) = 0;
    virtual void mouseDragged(QMouseEvent *event) = 0;
    virtual void mouseMoved(QMouseEvent *event) = 0;
};

// Main thread.
class SnipWindow : public QWidget
{
    Q_OBJECT

public:
    /// A panel covering the screen's frame.
    explicit SnipWindow(QScreen *screen);

    /// Held weakly: the delegate is a QObject.
    void setMouseDelegate(MouseEventProtocol *delegate);
    MouseEventProtocol *mouseDelegate() const;

    void setContentView(QWidget *view);
    QWidget *contentView() const { return m_contentView; }
    /// The picture the panel shows behind its content.
    void setBackgroundImage(const QImage &image);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MouseEventProtocol *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    QPointer<QWidget> m_contentView;
    QImage m_background;
};

} // namespace QVSnip
