// Web views that the scene graph draws with GL need a GL surface. Qt gives a top-level window that
// surface when the first web view inside it renders, by replacing the window's native window (a new X
// window: moved, its state lost). A window that will hold web views gets the surface before it first
// shows instead. Web views drawn in software need none.
#pragma once

class QWidget;

// Main thread. Call before the window is first shown; nothing happens where web views draw in
// software or the platform has no GL.
void QVPrepareWebSurface(QWidget *window);
