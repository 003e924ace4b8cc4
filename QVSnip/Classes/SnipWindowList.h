// The on-screen windows of the X server, front to back, and the search for the window under the
// pointer. A window's layer follows the original platform's window levels: the desktop negative,
// normal windows 0, floating tool windows 3, docks 20, notifications 25, menus and tips 101.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <cstdint>

struct xcb_connection_t;

namespace QVSnip {

struct SnipWindowInfo
{
    QRectF bounds; // window-server coordinates in Qt's logical pixels, frame and border included
    std::int32_t layer = 0;
};

/// A screen as Qt lays it out: its logical geometry and how many device pixels make one logical pixel.
struct SnipScreenScale
{
    QRectF geometry;
    qreal devicePixelRatio = 1;
};

constexpr std::int32_t kDesktopLayer = -2147483623;

// Any thread: plain functions.
/// The layer of a window from the name of its _NET_WM_WINDOW_TYPE atom (empty when it has none).
std::int32_t layerForWindowType(const QByteArray &typeName, bool overrideRedirect);

/// The region proposed for the pointer at p on a screen with that frame (screen coordinates): the
/// first window, front to back, that contains p and has layer 0 or is smaller than the screen;
/// negative layers never; the whole screen when none fits.
QRectF highlightRect(const QList<SnipWindowInfo> &windows, const QPointF &p, const QRectF &screenFrame,
                     qreal primaryHeight);

/// A rectangle of the X server's device pixels in Qt's logical pixels. Qt keeps each screen's top-left
/// corner where the X server has it and scales the screen from there, so the rectangle is scaled about
/// the corner of the screen that holds its top-left point (the first screen when none does).
QRectF deviceToLogicalRect(const QRectF &device, const QList<SnipScreenScale> &screens);

// Main thread.
/// The screens of this process, the primary one first.
QList<SnipScreenScale> screenScales();
/// The X server connection of Qt's xcb platform; null on any other platform.
xcb_connection_t *x11Connection();
/// Whether this process can list and photograph windows: only on X11.
bool canCaptureScreens();
/// The viewable top-level windows, front to back; empty when not on X11.
QList<SnipWindowInfo> onScreenWindows();

} // namespace QVSnip
