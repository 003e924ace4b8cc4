/*
 * Implements a frameless window that supplies what a system title bar would: buttons, dragging,
 * edge resizing and a position on first show. All windows share three file-level variables: the
 * last window built, the last one activated or shown, and one hover flag. Construction creates the
 * buttons before the first redraw or layout, because those methods use the button pointers
 * unchecked. The resize band is filtered on the native window before any widget sees the mouse,
 * while dragging uses the window's own mouse handlers. The close button, Ctrl+Q and a close by the
 * user all end in terminate, which posts a quit event.
 */
#include "QVWindow.h"

#include "QVTitleButton.h"
#include "QVWindowPlacement.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QWindow>

namespace {

// These pointers become null when their window is destroyed, so the static accessors cannot return
// a dangling window.
QPointer<QVWindow> lastLoaded;
QPointer<QVWindow> lastActivated;
bool hoverFlag = false;

// The geometry below is the original's, measured from the bottom-left corner with y up; Qt measures from
// the top-left with y down. The buttons keep their distance to the top edge.
constexpr int buttonTopMargin = 12;
constexpr int buttonSpacing = 6;

int flippedY(int containerHeight, int y, int height)
{
    return containerHeight - y - height;
}

} // namespace

QVWindow::QVWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    awakeFromNib();
}

QVWindow::~QVWindow() = default;

void QVWindow::awakeFromNib()
{
    setWindowTitle(QStringLiteral("晴川网校"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    lastLoaded = this;

    // The three buttons sit in one area whose entry and exit drive the shared hover.
    m_hoverArea = new QWidget(this);
    m_hoverArea->setAttribute(Qt::WA_Hover);
    // Qt sends a parent no Leave when the pointer moves onto its child, so the hover lasts while
    // crossing from button to button.
    m_hoverArea->installEventFilter(this);
    m_closeTitleButton = new QVTitleButton(QVTitleButton::Kind::Close, m_hoverArea);
    m_minTitleButton = new QVTitleButton(QVTitleButton::Kind::Minimise, m_hoverArea);
    m_maxTitleButton = new QVTitleButton(QVTitleButton::Kind::Zoom, m_hoverArea);
    connect(m_maxTitleButton, &QAbstractButton::clicked, this,
            [this] { isMaximized() ? showNormal() : showMaximized(); });
    auto *quitAction = new QAction(this);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quitAction, &QAction::triggered, this, &QVWindow::terminate);
    // The shortcut works because the action is added to the window; being its child would not be
    // enough.
    addAction(quitAction);
    // This call also connects the close and minimise buttons, which is why only zoom is connected
    // above.
    setTitleButtonsNeedDisplay();
    placeTitleButtons();
}

void QVWindow::placeTitleButtons()
{
    const QSize size = QVTitleButton::buttonSize;
    // Close at x = the minimise button's width, y = height - close height - 12 (bottom-left origin).
    const int contentHeight = height();
    // The height cancels out: at height 600 the bottom-left y is 600 - 16 - 12 = 572, which flips
    // to 600 - 572 - 16 = 12.
    const QPoint close(size.width(), flippedY(contentHeight, contentHeight - size.height() - buttonTopMargin,
                                              size.height()));
    // With buttons 14 wide and gaps of 6, the three x positions are 14, 34 and 54.
    const QPoint minimise(close.x() + size.width() + buttonSpacing, close.y());
    const QPoint zoom(minimise.x() + size.width() + buttonSpacing, minimise.y());
    // The tracking area spans (0, 0, 3 x close width + 12, close height) from the close button.
    m_hoverArea->setGeometry(close.x(), close.y(), 3 * size.width() + 2 * buttonSpacing, size.height());
    m_closeTitleButton->move(0, 0);
    // The buttons are children of the area, so their positions are relative to it: 0, 20 and 40.
    m_minTitleButton->move(minimise - close);
    m_maxTitleButton->move(zoom - close);
    m_hoverArea->raise();
}

void QVWindow::setContentController(QWidget *controller)
{
    // Deletion waits for the event loop, so a controller can be replaced from within one of its
    // own handlers.
    if (m_content)
        m_content->deleteLater();
    m_content = controller;
    if (controller) {
        controller->setParent(this);
        // The minimum only grows: expandedTo takes the larger value per axis, so a later, smaller
        // controller keeps the earlier minimum.
        setMinimumSize(
            minimumSize().expandedTo(controller->minimumSizeHint()).expandedTo(controller->minimumSize()));
        controller->setGeometry(rect());
        // setParent hides the widget, so it has to be shown explicitly.
        controller->show();
    }
    // A newly parented child is stacked on top and fills the whole window, so it would cover the
    // buttons.
    m_hoverArea->raise();
}

// Falls back to the first visible QVWindow in Qt's list when the last activated one is hidden or
// gone, and gives null when none is visible. A minimised window still counts as visible.
QVWindow *QVWindow::mainWindow()
{
    if (lastActivated && lastActivated->isVisible())
        return lastActivated;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<QVWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

QVWindow *QVWindow::lastLoadedWindow()
{
    return lastLoaded;
}

bool QVWindow::isHover()
{
    return hoverFlag;
}

void QVWindow::setIsHover(bool hover)
{
    if (hover)
        activateWindow();
    // The flag must change before the repaint, because the buttons read it while painting. Only
    // this window's buttons are redrawn, although the flag is common to all.
    hoverFlag = hover;
    setTitleButtonsNeedDisplay();
}

void QVWindow::setTitleButtonsNeedDisplay()
{
    m_closeTitleButton->update();
    m_minTitleButton->update();
    m_maxTitleButton->update();
    // Reconnected on every redraw request, as the buttons' actions are, so exactly one of each exists.
    disconnect(m_closeTitleButton, &QAbstractButton::clicked, this, nullptr);
    disconnect(m_minTitleButton, &QAbstractButton::clicked, this, nullptr);
    // Without the disconnects above, connections would pile up and one click would post several
    // quit requests.
    connect(m_closeTitleButton, &QAbstractButton::clicked, this, &QVWindow::terminate);
    connect(m_minTitleButton, &QAbstractButton::clicked, this, &QVWindow::miniaturize);
}

void QVWindow::terminate()
{
    // The application's one quit path sees this event and asks its question first.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}

void QVWindow::miniaturize()
{
    showMinimized();
}

void QVWindow::toggleFullScreen()
{
    isFullScreen() ? showNormal() : showFullScreen();
    setIsHover(false);
    // The flag is flipped, not read from the window state, so the two agree only if full screen is
    // entered and left through this method.
    setButtonHidden(!m_buttonsHidden);
}

void QVWindow::setButtonHidden(bool hidden)
{
    m_buttonsHidden = hidden;
    m_hoverArea->setVisible(!hidden);
}

bool QVWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && resizeBandEvent(event))
        return true;
    if (watched == m_hoverArea && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // While the application is abnormal both Enter and Leave are ignored, so the flag keeps
        // its previous value.
        if (!QVApp::sharedApp().isAbnormal())
            setIsHover(event->type() == QEvent::Enter);
    }
    return QWidget::eventFilter(watched, event);
}

void QVWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            lastActivated = this;
        setTitleButtonsNeedDisplay();
    }
    QWidget::changeEvent(event);
}

void QVWindow::showEvent(QShowEvent *event)
{
    // The content has set the window's size as it appeared; the native window is not mapped yet.
    if (!m_placed) {
        // Only the first show places the window; later shows leave it where the user put it.
        m_placed = true;
        // Qt sets this attribute once a position was given explicitly. Such a position is kept and
        // corrected only where it leaves the screen.
        if (testAttribute(Qt::WA_Moved))
            QVWindowPlacement::keepOnScreen(this);
        else
            QVWindowPlacement::centreOnOpener(this, QVWindowPlacement::openerOf(this));
        // The native window exists by now, whereas the constructor could not rely on it.
        windowHandle()->installEventFilter(this);
    }
    lastActivated = this;
    QWidget::showEvent(event);
}

Qt::Edges QVWindow::resizeEdgesAt(const QPoint &position) const
{
    if (minimumSize() == maximumSize() || isMaximized() || isFullScreen())
        return {};
    Qt::Edges edges;
    // With a band of 6 and a width of 800, x from 0 to 5 is the left edge and 794 to 799 the right
    // one.
    if (position.x() < resizeBandWidth)
        edges |= Qt::LeftEdge;
    else if (position.x() >= width() - resizeBandWidth)
        edges |= Qt::RightEdge;
    if (position.y() < resizeBandWidth)
        edges |= Qt::TopEdge;
    else if (position.y() >= height() - resizeBandWidth)
        edges |= Qt::BottomEdge;
    return edges;
}

namespace {

// Expects at least one edge; an empty set would fall through to the vertical cursor.
Qt::CursorShape resizeCursor(Qt::Edges edges)
{
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    return edges & (Qt::LeftEdge | Qt::RightEdge) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

// Returns true only for a left press that started a system resize, which keeps the press from the
// widgets below. If the platform refuses, the press goes on as an ordinary one.
bool QVWindow::resizeBandEvent(QEvent *event)
{
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint position = mouse->position().toPoint();
    const Qt::Edges edges = resizeEdgesAt(position);
    if (event->type() == QEvent::MouseButtonPress)
        return edges && mouse->button() == Qt::LeftButton && windowHandle()->startSystemResize(edges);
    // With a button held, a drag or selection may be under way, so the cursor is left alone.
    if (mouse->buttons() != Qt::NoButton)
        return false;
    if (edges) {
        // Set on the native window, because child widgets cover the band. m_bandCursor records
        // that it must be put back.
        windowHandle()->setCursor(resizeCursor(edges));
        m_bandCursor = true;
    } else if (m_bandCursor) {
        // Back to the cursor of the widget under the pointer.
        const QWidget *under = childAt(position);
        windowHandle()->setCursor((under ? under : this)->cursor());
        m_bandCursor = false;
    }
    return false;
}

void QVWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the user through the window system: that is the close button's quit. Closed by the code
    // (moving on to the next window), it just closes.
    if (event->spontaneous()) {
        // Ignoring the event keeps the window open while the quit request is handled.
        event->ignore();
        terminate();
        return;
    }
    QWidget::closeEvent(event);
}

void QVWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
    placeTitleButtons();
}

void QVWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < dragAreaHeight && !isFullScreen()) {
        // If the platform cannot move the window itself, this flag makes mouseMoveEvent do it.
        m_manualDrag = !(windowHandle() && windowHandle()->startSystemMove());
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void QVWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_manualDrag && (event->buttons() & Qt::LeftButton)) {
        // Keeps the grabbed point under the pointer: pressed at (500, 310) with the frame at (480,
        // 300), the offset is (20, 10), so a pointer at (600, 400) puts the frame at (580, 390).
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void QVWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_manualDrag = false;
    QWidget::mouseReleaseEvent(event);
}
