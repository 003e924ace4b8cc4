#include "QVWebSurface.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

namespace {

// Web views render through GL only where the platform makes GL contexts (not on the offscreen one,
// where they draw in software and a GL window cannot be flushed).
bool platformRendersGL()
{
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
    if (!platformRendersGL())
        return;
    // A hidden GL widget is never initialised; its presence alone makes the window's surface GL-capable.
    auto *surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("webSurface"));
    surface->hide();
}
