/*
 * Decides once whether Qt Quick draws through OpenGL or in software. A throwaway context reports
 * its renderer string, and a match with a known software rasteriser switches the scene graph to
 * its software backend.
 */
#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"

#include "QVLog.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

namespace {

// The renderer of the default OpenGL context; empty where none can be made.
QByteArray glRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return {};
    // glGetString needs a current context and can return null. The text is copied before the
    // context is released.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

bool QVIsSoftwareGLRenderer(const QByteArray &renderer)
{
    const QByteArray name = renderer.toLower();
    // Matching is by lower-case substring, so "llvmpipe (LLVM 15.0.6, 256 bits)" matches, while a
    // name that only mentions LLVM does not.
    for (const char *software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"})
        if (name.contains(software))
            return true;
    return false;
}

void QVPrepareWebRendering()
{
    static bool prepared = false;
    if (prepared)
        return;
    // Set ahead of the checks, so an early return below is as final as a switch.
    prepared = true;
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND") ||
        QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    const QByteArray renderer = glRenderer();
    if (!QVIsSoftwareGLRenderer(renderer))
        return;
    QVLogInfo("OpenGL 为软件渲染（{}）：网页视图改用软件绘制", QString::fromLatin1(renderer));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}
