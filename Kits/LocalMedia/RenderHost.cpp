/*
 * Puts a single render view into a host widget and finds it again by its object name. An event
 * filter on the host then carries each resize over to the view.
 */
#include "LocalMedia/RenderHost.h"

#include <QEvent>

namespace LocalMedia {

namespace {

const QString kRenderViewName = QStringLiteral("KitRenderView");

// Keeps the render view at the host's size.
class FillHost : public QObject
{
public:
    // The view is the parent, so the filter is deleted with it and never touches a dead view.
    FillHost(QWidget *host, QWidget *view) : QObject(view), m_view(view) { host->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_view->setGeometry(m_view->parentWidget()->rect());
        // The host still has to handle its own resize, so the event is passed on.
        return false;
    }

private:
    QWidget *m_view;
};

} // namespace

VideoRenderView *existingRenderViewIn(const QWidget *host)
{
    // Only direct children count, so a render view inside a nested host is not mistaken for this
    // host's.
    return host ? host->findChild<VideoRenderView *>(kRenderViewName, Qt::FindDirectChildrenOnly) : nullptr;
}

VideoRenderView *renderViewIn(QWidget *host)
{
    if (!host)
        return nullptr;
    if (auto *existing = existingRenderViewIn(host))
        return existing;
    auto *view = new VideoRenderView(host);
    view->setObjectName(kRenderViewName);
    view->setGeometry(host->rect());
    view->lower();
    new FillHost(host, view);
    // A child added to a host that is already visible stays hidden until it is shown.
    view->show();
    return view;
}

} // namespace LocalMedia
