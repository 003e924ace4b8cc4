// Where top-level windows open: centred on the available area of the screen that shows the window
// that opened them, and never partly off that area.
#pragma once

class QScreen;
class QWidget;

// Main thread.
namespace QVWindowPlacement {

// The window a new window opens from: the presenter's window when there is one, else the active
// window, else the visible main window; never `window` itself.
QWidget *openerOf(const QWidget *window, const QWidget *presenter = nullptr);

// The screen a window opened from `opener` goes to: the opener's, else the primary screen.
QScreen *screenFor(const QWidget *opener);

// Centres the window (with the window manager's frame) on the opener's screen. Called before the
// window first shows, with its final size: a window larger than the screen's available area is shrunk
// to it (not below its minimum). A decorated window is centred again by its measured frame once shown.
void centreOnOpener(QWidget *window, const QWidget *opener);

// Moves (and where needed shrinks) the window back inside its screen's available area.
void keepOnScreen(QWidget *window);

} // namespace QVWindowPlacement
