// How Qt Quick draws the web views. A web view makes its window compose every frame through the
// scene graph; where OpenGL is only a software rasteriser (Xvfb, a machine without a GPU driver) each
// repaint of any widget in that window, a blinking icon say, then costs a whole-window frame in
// software. There the scene graph renders in software instead, and the window paints as a plain one.
#pragma once

#include <QByteArray>

// Main thread, once the application exists and before the first web view is made; later calls do
// nothing. A backend chosen in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) stands.
void QVPrepareWebRendering();

// Any thread. Whether an OpenGL renderer string names a software rasteriser.
bool QVIsSoftwareGLRenderer(const QByteArray &renderer);
