#include "QVWebSurface.h"

#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QQuickWindow>

namespace {

// Web views render through GL only where the scene graph draws with it and the platform makes GL
// contexts (not on the offscreen one, where a GL window cannot be flushed).
bool webViewsRenderGL()
{
    QVPrepareWebRendering();
    if (QQuickWindow::sceneGraphBackend() == QLatin1StringView("software") ||
        QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    static const bool renders = [] {
        if (QOpenGLContext *shared = QOpenGLContext::globalShareContext())
            return shared->isValid();
        QOpenGLContext probe;
        return probe.create();
    }();
    return renders;
}

} // namespace

void QVPrepareWebSurface(QWidget *window)
{
    // Web views drawn in software paint into the window's own surface, and a GL one would put every
    // repaint of the window through GL composition.
    if (!webViewsRenderGL())
        return;
    // A hidden GL widget is never initialised; its presence alone makes the window's surface GL-capable.
    auto *surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("webSurface"));
    surface->hide();
}
