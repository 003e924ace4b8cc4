// The entry point of the screen snip. startCapture covers every screen with a capture panel; the
// image of the chosen region, with its annotations, comes back only through the notification
// "kNotifyCaptureEnd" (user info {"image": QImage}) of the shared notification centre, after the
// same image was put on the clipboard. A capture ended without a result posts nothing.
#pragma once

#include "QVSnipManaging.h"
#include "SnipCaptureMachine.h"
#include "SnipWindowList.h"

#include <QImage>
#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QScreen;

namespace QVSnip {

class SnipWindow;
class SnipWindowController;

/// The notification posted with the result.
inline constexpr QLatin1String kNotifyCaptureEnd("kNotifyCaptureEnd");
/// Its user-info key of the image.
inline constexpr QLatin1String kNotifyCaptureEndImageKey("image");

// Main thread: every operation.
class SnipManager : public QObject, public QVSnipManaging
{
    Q_OBJECT

public:
    /// The shared manager, made on first use and kept for the life of the process.
    static SnipManager *sharedInstance();

    /// Opens a capture on every screen; ignored while one is open. Only on X11: elsewhere it logs
    /// that it cannot capture and opens nothing.
    void startCapture();
    /// Ends the open capture, with the image (posted) or a null image (nothing posted). Ignored when
    /// no capture is open. The panels close at once; their controllers are freed later, so this may
    /// be called from inside a controller's own handler.
    void endCapture(const QImage &image) override;

    bool isWorking() const override { return m_isWorking; }
    void setIsWorking(bool working) { m_isWorking = working; }
    long captureState() const { return m_shared.captureState; }
    void setCaptureState(long state) { m_shared.captureState = state; }
    std::int32_t drawType() const { return m_shared.drawType; }
    void setDrawType(std::int32_t type) { m_shared.drawType = type; }
    SnipSharedState &sharedState() { return m_shared; }
    QList<SnipWindowController *> windowControllerArray() const { return m_windowControllerArray; }
    QList<SnipWindowInfo> arrayRect() const { return m_arrayRect; }
    void setArrayRect(const QList<SnipWindowInfo> &windows) { m_arrayRect = windows; }

    /// The panel that last asked for the keyboard. Qt defers an activation until the panel is mapped,
    /// so a panel mapped later may take the keyboard after it; it hands it back to this one.
    SnipWindow *keyPanel() const;
    void setKeyPanel(SnipWindow *panel);

    /// A screen or the active workspace changed: the open capture ends without a result.
    void screenChanged();
    void clearController();

private:
    SnipManager();
    void watchScreen(QScreen *screen);

    QList<SnipWindowController *> m_windowControllerArray;
    QList<SnipWindowInfo> m_arrayRect;
    SnipSharedState m_shared;
    bool m_isWorking = false;
    // The application's window that had the keyboard before the panels took it.
    QPointer<QWidget> m_previousActiveWindow;
    QPointer<SnipWindow> m_keyPanel;
};

} // namespace QVSnip
