/*
 * Keeps a view as large as its parent by filtering the parent's events. A view is first inserted
 * into a host and then pinned, since pinning needs a parent.
 */
#include "Corvalo/QVAppManager/AVManager/QVViewPinning.h"

#include <QEvent>
#include <QWidget>

namespace {

class EdgePin : public QObject
{
public:
    // The view owns its pin, so the filter ends with the view and the raw pointer stays valid.
    explicit EdgePin(QWidget *view) : QObject(view), m_view(view)
    {
        view->parentWidget()->installEventFilter(this);
        m_view->setGeometry(m_view->parentWidget()->rect());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A hidden host gets its pending resize when it is shown.
        const bool sized = event->type() == QEvent::Resize || event->type() == QEvent::Show;
        // Events from a former parent are ignored once the view has moved.
        if (sized && watched == m_view->parentWidget())
            m_view->setGeometry(m_view->parentWidget()->rect());
        // The event is only observed; returning true would keep the parent from handling it.
        return false;
    }

private:
    QWidget *m_view;
};

} // namespace

namespace QVViewPinning {

void pinToEdges(QWidget *view)
{
    if (view && view->parentWidget() && !view->findChild<EdgePin *>(QString(), Qt::FindDirectChildrenOnly))
        new EdgePin(view);
}

void insertBelowLastSubview(QWidget *view, QWidget *host)
{
    QWidget *top = nullptr;
    // Children are kept in stacking order, the topmost last.
    for (QObject *child : host->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != view && !widget->isWindow())
            top = widget;
    }
    view->setParent(host);
    if (top)
        view->stackUnder(top);
}

} // namespace QVViewPinning
