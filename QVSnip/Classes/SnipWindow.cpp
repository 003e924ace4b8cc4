/*
 * Shows one screen's picture and routes its input. Left-button presses, releases and drags, and
 * moves without that button, go to the delegate while it is alive; otherwise they are dropped. Esc
 * is handled here and ends the whole capture through SnipManager. The panels also settle the
 * keyboard among themselves: one that becomes active passes activation on to the manager's key
 * panel.
 */
#include "SnipWindow.h"

#include "SnipManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace QVSnip {

SnipWindow::SnipWindow(QScreen *screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed area, with
    // black when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Closing a panel must not count as closing the application's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
}

void SnipWindow::setMouseDelegate(MouseEventProtocol *delegate)
{
    m_delegate = delegate;
    // The protocol is no QObject, so the guard is found by a cross-cast. It turns null when the
    // delegate is destroyed; a delegate that is no QObject would get no events.
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
}

MouseEventProtocol *SnipWindow::mouseDelegate() const
{
    return m_delegateGuard ? m_delegate : nullptr;
}

void SnipWindow::setContentView(QWidget *view)
{
    m_contentView = view;
    view->setParent(this);
    view->setGeometry(rect());
    // setParent hides a widget, so it has to be shown again.
    view->show();
}

void SnipWindow::setBackgroundImage(const QImage &image)
{
    m_background = image;
    update();
}

void SnipWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (auto *delegate = mouseDelegate())
            delegate->mouseDown(event);
}

void SnipWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here; the delegate reads its click count.
    mousePressEvent(event);
}

void SnipWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        if (auto *delegate = mouseDelegate())
            delegate->mouseUp(event);
}

void SnipWindow::mouseMoveEvent(QMouseEvent *event)
{
    auto *delegate = mouseDelegate();
    if (!delegate)
        return;
    // For a move, button() is always NoButton; buttons() tells what is held down.
    if (event->buttons() & Qt::LeftButton)
        delegate->mouseDragged(event);
    else
        delegate->mouseMoved(event);
}

void SnipWindow::leaveEvent(QEvent *)
{
    // X11 sends the moves to the panel under the pointer: the one it left hears of it here, so it
    // can take its highlight off and hand over to the screen the pointer went to.
    if (auto *delegate = mouseDelegate())
        delegate->mouseMoved(nullptr);
}

void SnipWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Hidden first, so the panel goes away even if endCapture ignores the call because no capture
    // is open.
    hide();
    SnipManager::sharedInstance()->endCapture(QImage());
}

void SnipWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This event comes for losing activation as well; only gaining it matters here.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    SnipWindow *key = SnipManager::sharedInstance()->keyPanel();
    // Excluding this panel and hidden ones keeps activation from being sent to itself or to a
    // panel no longer on screen.
    if (key && key != this && key->isVisible())
        key->activateWindow();
}

void SnipWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Source and target are the same rectangle, which relies on a picture with one pixel per
    // point.
    if (m_background.isNull())
        painter.fillRect(event->rect(), Qt::black);
    else
        painter.drawImage(event->rect(), m_background, event->rect());
}

void SnipWindow::resizeEvent(QResizeEvent *)
{
    if (m_contentView)
        m_contentView->setGeometry(rect());
}

} // namespace QVSnip
