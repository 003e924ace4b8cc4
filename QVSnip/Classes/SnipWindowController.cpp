/*
 * Drives the capture on one screen and links its panel, its view and the state machine.
 * startCaptureWithScreen takes the picture, wires the panel and highlights the region under the
 * pointer. Mouse events then go to the machine as pointer locations in screen coordinates, and the
 * machine calls back here to change the view, the annotations or the text editor. Controllers hand
 * the highlight to one another by notification when the pointer changes screens. onOK composes the
 * result and gives it to the manager.
 */
#include "SnipWindowController.h"

#include "AutoHeightTextView.h"
#include "DrawPathView.h"
#include "SnipFlip.h"
#include "SnipManager.h"
#include "SnipUtil.h"
#include "SnipView.h"
#include "SnipWindowList.h"
#include "ToolContainer.h"

#include "Platform/Foundation/NotificationCenter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>

#include <cmath>

namespace QVSnip {

namespace {
const QString kNotifyMouseLocationChange = QStringLiteral("kNotifyMouseLocationChange");

// Expanded outwards to whole points.
QRectF integral(const QRectF &r)
{
    // The edges are rounded, not the size: 10.4 to 20.2 becomes 10 to 21. Rounding the width 9.8
    // up to 10 would stop at 20 and cut the edge off.
    const qreal left = std::floor(r.left()), top = std::floor(r.top());
    return QRectF(left, top, std::ceil(r.right()) - left, std::ceil(r.bottom()) - top);
}
} // namespace

SnipWindowController::SnipWindowController(SnipManager &manager, SnipWindow *window, SnipView *view)
    : m_manager(manager), m_window(window), m_snipView(view), m_machine(manager.sharedState(), *this)
{}

SnipWindowController::~SnipWindowController()
{
    // The observer's closure holds a bare this, so it must be gone before the controller is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

SnipView *SnipWindowController::snipView() const
{
    return m_snipView;
}

AutoHeightTextView *SnipWindowController::editTextView() const
{
    return m_editTextView;
}

QRectF SnipWindowController::screenFrame() const
{
    return SnipUtil::screenFrame(m_screen);
}

void SnipWindowController::startCaptureWithScreen(QScreen *screen)
{
    m_screen = screen;
    // The picture is taken before showWindow; later, the panel itself would be in it.
    doSnapshot(screen);
    m_window->setBackgroundImage(m_darkImage);
    m_window->setGeometry(screen->geometry());
    m_window->setContentView(m_snipView);
    m_window->setMouseDelegate(this);
    const QRectF frame = screenFrame();
    // The machine and the view need the frame before captureAppScreen, the last step here,
    // computes and places the first region.
    m_machine.setPanelFrame(frame);
    m_snipView->setPanelFrame(frame);
    m_snipView->setupTrackingArea(frame);
    NotificationCenter::defaultCenter().addObserver(
        kNotifyMouseLocationChange, this, [this](const Notification &notification) {
            onNotifyMouseChange(notification.userInfo.value(QStringLiteral("context")).value<QObject *>());
        });
    showWindow();
    captureAppScreen();
}

void SnipWindowController::doSnapshot(QScreen *screen)
{
    m_originImage = SnipUtil::screenShot(screen);
    // The original stays undimmed: redrawView shows it inside the region and onOK cuts the result
    // from it. In the copy, a third of black takes a channel of 200 down to about 134.
    m_darkImage = m_originImage.copy();
    QPainter painter(&m_darkImage);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(SnipUtil::rectToZero(QRectF(m_darkImage.rect())), QColor::fromRgbF(0, 0, 0, 0.33f));
}

void SnipWindowController::showWindow()
{
    // Set before activating: SnipWindow::changeEvent sends activation back to the key panel, so an
    // older entry would take the keyboard away from this one.
    m_manager.setKeyPanel(m_window.get());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->setFocus(Qt::ActiveWindowFocusReason);
}

// Finds the region to highlight at the pointer. If the pointer is on this screen, the undimmed
// picture is shown there; if not, this view's picture is cleared and the other controllers are
// notified, so that the one under the pointer can take over.
void SnipWindowController::captureAppScreen()
{
    const QPointF p = SnipUtil::pointerLocation();
    const QRectF frame = screenFrame();
    m_machine.setCaptureWindowRect(highlightRect(m_manager.arrayRect(), p, frame, SnipUtil::primaryHeight()));
    if (SnipUtil::isPointInRect(p, frame)) {
        redrawView(m_originImage);
        return;
    }
    redrawView(QImage());
    NotificationCenter::defaultCenter().post(
        kNotifyMouseLocationChange, {{QStringLiteral("context"), QVariant::fromValue<QObject *>(this)}});
}

void SnipWindowController::onNotifyMouseChange(QObject *context)
{
    if (context == this)
        return;
    // Takes over only while highlighting, so a region already being drawn or adjusted on another
    // screen is left alone.
    if (m_manager.captureState() != kStateHighlight || !m_window->isVisible() ||
        !SnipUtil::isPointInRect(SnipUtil::pointerLocation(), screenFrame()))
        return;
    // Queued, so the takeover runs from the event loop and not inside the sender's notification.
    QMetaObject::invokeMethod(
        this,
        [this] {
            showWindow();
            captureAppScreen();
        },
        Qt::QueuedConnection);
}

void SnipWindowController::redrawView(const QImage &image)
{
    const QRectF frame = screenFrame();
    // The clipped region is written back to the machine, so later steps start from the part on
    // this screen.
    m_machine.setCaptureWindowRect(m_machine.captureWindowRect().intersected(frame));
    const QRectF region = m_machine.captureWindowRect();
    const QRectF truncated(int(region.x()), int(region.y()), int(region.width()), int(region.height()));
    // m_lastRect is the region last given to the view; pointer moves that leave a whole-number
    // region unchanged queue no new drawing.
    if (!image.isNull() && m_lastRect == truncated)
        return;
    // A null image clears the view, which is needless when it shows no picture.
    if (image.isNull() && (!m_snipView || m_snipView->image().isNull()))
        return;
    // The view changes after the event that caused it; a controller gone by then changes nothing.
    QMetaObject::invokeMethod(
        this,
        [this, image] {
            if (!m_snipView)
                return;
            // Read again when the call runs: of several queued calls, each uses the newest region
            // but the image it was queued with.
            const QRectF region = m_machine.captureWindowRect();
            m_snipView->setImage(image);
            // From screen to panel coordinates: on a screen whose frame starts at x 1920, a region
            // at x 2000 is drawn at 80.
            m_snipView->setDrawingRect(region.translated(-screenFrame().topLeft()));
            m_snipView->update();
            m_lastRect = region;
        },
        Qt::QueuedConnection);
}

void SnipWindowController::onOK()
{
    const QRectF frame = screenFrame();
    const QRectF r = integral(m_machine.captureWindowRect().intersected(frame).translated(-frame.topLeft()));
    {
        // The annotations are painted into the original picture itself. The inner scope ends the
        // painter before the region is copied out.
        QPainter painter(&m_originImage);
        if (m_snipView && m_snipView->pathView())
            m_snipView->pathView()->drawFinishCommentInRect(painter, r, frame.height());
    }
    // Image rows count from the top: in a frame 1080 high, a region at y 200 with height 400
    // starts at row 480.
    const QImage region = m_originImage.copy(flipRect(r, frame.height()).toRect());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image;
    // The result is decoded from the JPEG data, so the clipboard and the notification carry the
    // same re-encoded picture. If the region is empty or encoding fails, image stays null: the
    // clipboard is untouched and the capture ends without a result.
    if (!region.isNull() && region.save(&buffer, "JPEG", 100))
        image = QImage::fromData(jpeg, "JPEG");
    if (!image.isNull())
        QGuiApplication::clipboard()->setImage(image);
    // Ends this capture: the manager frees this controller later, not inside this call.
    m_manager.endCapture(image);
    m_window->hide();
}

void SnipWindowController::mouseDown(QMouseEvent *event)
{
    const int clickCount = event && event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    // The handlers ask for the pointer's current location instead of reading the event: the
    // machine works in screen coordinates, and mouseMoved gets a null event when the pointer
    // leaves a panel.
    m_machine.mouseDown(SnipUtil::pointerLocation(), clickCount);
}

void SnipWindowController::mouseUp(QMouseEvent *)
{
    m_machine.mouseUp(SnipUtil::pointerLocation());
}

void SnipWindowController::mouseDragged(QMouseEvent *)
{
    m_machine.mouseDragged(SnipUtil::pointerLocation());
}

void SnipWindowController::mouseMoved(QMouseEvent *)
{
    m_machine.mouseMoved(SnipUtil::pointerLocation());
}

void SnipWindowController::setupTool()
{
    m_snipView->setupTool();
    QPointer<SnipWindowController> self(this);
    // The tool bar exists only once the view's setupTool has run. The callback holds the
    // controller weakly, so a click arriving after its end does nothing.
    m_snipView->toolContainer()->setToolClick([self](int tag) {
        if (self)
            self->m_machine.toolClick(tag);
    });
}

void SnipWindowController::showToolkit()
{
    m_snipView->showToolkit();
}

void SnipWindowController::hideToolkit()
{
    m_snipView->hideToolkit();
}

void SnipWindowController::showTip()
{
    // The region changes in this event, while the view receives it after: the tip tells the new size.
    const QRectF frame = screenFrame();
    const QRectF region = m_machine.captureWindowRect().intersected(frame).translated(-frame.topLeft());
    m_snipView->showTipAt(SnipUtil::pointerLocation(), region);
}

void SnipWindowController::hideTip()
{
    m_snipView->hideTip();
}

void SnipWindowController::setNeedsDisplay()
{
    m_snipView->update();
}

void SnipWindowController::setupDrawPath()
{
    m_snipView->setupDrawPath();
}

void SnipWindowController::endCapture()
{
    m_manager.endCapture(QImage());
}

void SnipWindowController::setCurrentShape(const DrawPathInfo &shape)
{
    // The layer exists only after setupDrawPath; until then shapes are dropped.
    if (auto *layer = m_snipView->pathView())
        layer->setCurrentInfo(shape);
}

void SnipWindowController::appendShape(const DrawPathInfo &shape)
{
    // Appending requests no repaint; that is the task of setNeedsDisplayLayer.
    if (auto *layer = m_snipView->pathView())
        layer->rectArray().append(shape);
}

void SnipWindowController::setNeedsDisplayLayer()
{
    if (auto *layer = m_snipView->pathView())
        layer->update();
}

void SnipWindowController::setNeedsDisplayInRegion()
{
    const QRectF frame = screenFrame();
    const QRectF region = m_machine.captureWindowRect().translated(-frame.topLeft());
    // Rounded outwards, so pixels partly covered by the region's edges are repainted too.
    m_snipView->update(m_snipView->toQt(region).toAlignedRect());
}

bool SnipWindowController::isEditingText() const
{
    return m_editTextView && m_editTextView->parentWidget() == m_snipView;
}

void SnipWindowController::openTextEditor(const QPointF &p)
{
    const QPointF q = p - screenFrame().topLeft();
    m_editTextView = new AutoHeightTextView(m_snipView);
    // The editor starts at the pointer's x and is centred on its y: for q = (200, 300) it spans y
    // 288 to 312 before the flip to Qt's coordinates.
    m_editTextView->setEditorFrame(m_snipView->toQt(QRectF(q.x(), q.y() - 12, 120, 24)).toRect());
    m_editTextView->show();
    m_editTextView->setTextCursor(QTextCursor(m_editTextView->document()));
    // showWindow puts the focus on the panel, so the editor must take it afterwards or typing
    // would go to the panel.
    showWindow();
    m_editTextView->setFocus(Qt::MouseFocusReason);
}

// Needs an open editor, as isEditingText reports. Text and size are read before the editor is
// taken down.
std::pair<QString, QSizeF> SnipWindowController::closeTextEditor()
{
    const QString text = m_editTextView->toPlainText();
    const QSizeF size = m_editTextView->size();
    m_editTextView->hide();
    m_editTextView->setParent(nullptr);
    // Deletion waits for the event loop, so this may run during one of the editor's own events.
    // Clearing the pointer makes isEditingText false at once.
    m_editTextView->deleteLater();
    m_editTextView = nullptr;
    // Esc goes to the panel again.
    m_window->setFocus(Qt::OtherFocusReason);
    return {text, size};
}

} // namespace QVSnip
