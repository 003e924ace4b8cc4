/*
 * Runs one capture at a time over all screens. startCapture builds a window, view and controller
 * per screen, with one state object shared by the views; endCapture takes them down and then posts
 * the image, if any. A change of screens or of the active desktop ends a running capture without a
 * result. The working flag makes a second start, or an end with nothing running, do nothing.
 */
#include "SnipManager.h"

#include "SnipDesktopWatcher.h"
#include "SnipView.h"
#include "SnipWindow.h"
#include "SnipWindowController.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "QVLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace QVSnip {

SnipManager *SnipManager::sharedInstance()
{
    // Never released: it lives as long as the process.
    static SnipManager *manager = new SnipManager;
    return manager;
}

SnipManager::SnipManager()
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        // Geometry changes are reported per screen, so a screen added later needs its own
        // connection.
        watchScreen(screen);
        screenChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SnipManager::screenChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &SnipManager::screenChanged);
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watchScreen(screen);
    auto *desktop = new SnipDesktopWatcher(this);
    connect(desktop, &SnipDesktopWatcher::activeDesktopChanged, this, &SnipManager::screenChanged);
}

void SnipManager::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &SnipManager::screenChanged);
}

void SnipManager::startCapture()
{
    if (m_isWorking)
        return;
    if (!canCaptureScreens()) {
        QVLogWarn("Screen snip cannot capture on the \"{}\" platform: it needs X11",
                  QGuiApplication::platformName().toStdString());
        return;
    }
    m_isWorking = true;
    // Read before the panels are created, since they take the keyboard and become active.
    m_previousActiveWindow = QApplication::activeWindow();
    // Taken once, before any panel exists, so the panels never appear in it.
    m_arrayRect = onScreenWindows();
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        auto *window = new SnipWindow(screen);
        auto *view = new SnipView(m_shared);
        view->setGeometry(0, 0, screen->geometry().width(), screen->geometry().height());
        auto *controller = new SnipWindowController(*this, window, view);
        m_windowControllerArray.append(controller);
        // The shared state outlives a capture, so it is set back here; otherwise a new capture
        // would begin in the state where the last one stopped.
        m_shared.captureState = kStateHighlight;
        controller->startCaptureWithScreen(screen);
    }
}

void SnipManager::endCapture(const QImage &image)
{
    if (!m_isWorking)
        return;
    // Cleared before the teardown, so a nested call caused by hiding the panels returns at once.
    m_isWorking = false;
    // Deletion is deferred, so the panels are hidden now to leave the screen immediately.
    for (SnipWindowController *controller : std::as_const(m_windowControllerArray))
        controller->window()->hide();
    clearController();
    // The panels took the keyboard explicitly; X11 gives it back to no one when they go.
    if (m_previousActiveWindow && m_previousActiveWindow->isVisible())
        m_previousActiveWindow->activateWindow();
    m_previousActiveWindow = nullptr;
    // Posted last, when the flag and the controller list are already reset, so an observer can
    // start the next capture.
    if (!image.isNull())
        NotificationCenter::defaultCenter().post(kNotifyCaptureEnd,
                                                 {{kNotifyCaptureEndImageKey, QVariant::fromValue(image)}});
}

SnipWindow *SnipManager::keyPanel() const
{
    return m_keyPanel;
}

void SnipManager::setKeyPanel(SnipWindow *panel)
{
    m_keyPanel = panel;
}

void SnipManager::screenChanged()
{
    if (m_isWorking)
        endCapture(QImage());
}

void SnipManager::clearController()
{
    // The caller may be one of these controllers, still inside its handler: free them later.
    for (SnipWindowController *controller : std::as_const(m_windowControllerArray))
        controller->deleteLater();
    // Emptied at once, so a new capture can fill the list before the old controllers are freed.
    m_windowControllerArray.clear();
}

} // namespace QVSnip
