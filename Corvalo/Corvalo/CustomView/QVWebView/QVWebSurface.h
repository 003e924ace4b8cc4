// Web views draw through a GL surface. Qt gives a top-level window that surface when the first web view
// inside it renders, by replacing the window's native window (a new X window: moved, its state lost).
// A window that will hold web views gets the surface before it first shows instead.
#pragma once

class QWidget;

// Main thread. Call before the window is first shown; nothing happens where the platform has no GL.
void QVPrepareWebSurface(QWidget *window);
