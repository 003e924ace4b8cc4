/*
 * Connects the bubble state machine to real widgets. The installer builds two callbacks, one
 * finding an indicator's centre and one making a QVHealthBubble, and hands them to
 * QVClassroomBubbles; the indicators then report to a delegate that forwards to it. Each
 * QVHealthBubble wraps one alert widget, which the classroom's view owns while it is shown and may
 * delete. The alert is therefore held by a QPointer and tested before use.
 */
#include "QVClassroomBubbleViews.h"

#include "Corvalo/Classroom/Panels/QVClassroomHealthIndicators.h"
#include "Corvalo/Classroom/Panels/QVClassroomSideListHost.h"
#include "Corvalo/Classroom/QVClassroomViewController.h"

#include <QEvent>

#include <memory>

QVHealthBubble::QVHealthBubble(QVApp &app, QVClassroomBubbles::Kind kind, const QRectF &frameUp,
                               QWidget *view, QWidget *indicator, std::function<qreal()> indicatorCentre,
                               QWidget *keepClear)
    : m_kind(kind), m_view(view), m_indicator(indicator), m_indicatorCentre(std::move(indicatorCentre)),
      m_keepClear(keepClear)
{
    // The kind fixes the alert's concrete class for good; setReading() relies on it for its casts.
    if (kind == QVClassroomBubbles::Delay)
        m_alert = new QVLAGAlertView(app, frameUp);
    else
        m_alert = new QVCPUUsageAlertView(app, frameUp);
    // Both are watched because either can shift the bubble's place: the view by resizing, the
    // indicator by moving within it.
    for (QWidget *watched : {view, indicator}) {
        if (watched)
            watched->installEventFilter(this);
    }
}

QVHealthBubble::~QVHealthBubble()
{
    // Parented to the view while shown; the view may have taken it down already.
    delete m_alert.data();
}

qint64 QVHealthBubble::type() const
{
    // With the alert gone this gives 0, neither information nor warning, so callers that test for
    // a warning carry on.
    return m_alert ? m_alert->type() : 0;
}

void QVHealthBubble::setType(qint64 type)
{
    if (m_alert)
        m_alert->setType(type);
}

qint64 QVHealthBubble::needRemove() const
{
    return m_alert ? m_alert->needRemove() : 0;
}

void QVHealthBubble::setNeedRemove(qint64 needRemove)
{
    if (m_alert)
        m_alert->setNeedRemove(needRemove);
}

void QVHealthBubble::setStartX(qreal x)
{
    if (m_alert)
        m_alert->setStartX(x);
}

void QVHealthBubble::setReading(double reading)
{
    if (!m_alert)
        return;
    // The delay is shown in whole milliseconds, so 199.6 becomes 200; the load is passed on
    // unrounded.
    if (m_kind == QVClassroomBubbles::Delay)
        static_cast<QVLAGAlertView *>(m_alert.data())->setLAG(qRound64(reading));
    else
        static_cast<QVCPUUsageAlertView *>(m_alert.data())->setCpuUsage(reading);
}

void QVHealthBubble::addToView()
{
    if (!m_alert || !m_view)
        return;
    // Done before the alert is parented or given its type, so it has the current clear area by
    // then.
    updateKeepClear();
    // Reparenting hides a widget, so it happens only when the parent differs, and show() must
    // follow it. An alert already in the view is given its own type again instead, as
    // followIndicator() does to place it anew.
    if (m_alert->parentWidget() != m_view)
        m_alert->setParent(m_view);
    else
        m_alert->setType(m_alert->type());
    m_alert->show();
    // Brings it above siblings added to the view since it was last shown.
    m_alert->raise();
}

void QVHealthBubble::removeFromSuperview()
{
    if (m_alert)
        m_alert->removeFromSuperview();
}

// Only observes: the base class's result lets the event go on to the watched widget.
bool QVHealthBubble::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest) && m_alert &&
        m_alert->isVisible() && (watched == m_view || watched == m_indicator))
        followIndicator();
    return QObject::eventFilter(watched, event);
}

void QVHealthBubble::followIndicator()
{
    // One resize can send several events to both widgets; the flag folds them into a single
    // placement.
    if (m_followQueued)
        return;
    m_followQueued = true;
    // The indicator reaches its new place when the view's layout has run.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the early return, or one call that finds the alert hidden would block
            // all later ones.
            m_followQueued = false;
            // Tested again, as the alert may have been hidden or deleted while the call was
            // queued.
            if (!m_alert || !m_alert->isVisible() || !m_indicatorCentre)
                return;
            m_alert->setStartX(m_indicatorCentre());
            updateKeepClear();
            m_alert->setType(m_alert->type());
        },
        Qt::QueuedConnection);
}

void QVHealthBubble::updateKeepClear()
{
    if (!m_alert)
        return;
    if (!m_keepClear || !m_view || !m_keepClear->isVisible()) {
        // With the side list hidden there is nothing to spare, so an earlier area is cleared.
        m_alert->setKeepClear({});
        return;
    }
    // geometry() is relative to the parent, so the mapping starts there: a list at (10, 0) in a
    // parent at (900, 60) gives (910, 60). Qt's mapTo() needs the view to be an ancestor of that
    // parent.
    const QRect area(m_keepClear->parentWidget()->mapTo(m_view.data(), m_keepClear->geometry().topLeft()),
                     m_keepClear->size());
    m_alert->setKeepClear(area);
}

namespace {

// The bubbles and their delegate, kept together by the controller.
struct InstalledBubbles
{
    // Declared before the delegate, which refers to it; members are destroyed in reverse, so the
    // delegate goes first.
    std::unique_ptr<QVClassroomBubbles> bubbles;
    std::unique_ptr<QVClassroomBubbleDelegate> delegate;
};

} // namespace

void QVInstallClassroomBubbles(QVClassroomViewController &controller, QVApp &app)
{
    auto *indicators = dynamic_cast<QVClassroomHealthIndicators *>(controller.indicators());
    if (!indicators)
        return;
    // The callbacks are stored and may run after the window or the indicators are gone, so they
    // hold guarded pointers. The app is captured by plain reference and must outlive the bubbles.
    QPointer<QVClassroomViewController> view(&controller);
    QPointer<QVClassroomHealthIndicators> shown(indicators);
    QVClassroomBubbles::Parts parts;
    parts.indicatorCentre = [view, shown](QVClassroomBubbles::Kind kind) -> qreal {
        if (!view || !shown)
            return 0;
        QWidget *indicator = kind == QVClassroomBubbles::Delay
                                 ? static_cast<QWidget *>(shown->lagView())
                                 : static_cast<QWidget *>(shown->cpuUsageView());
        // The frame's maximum x less half its width, from the indicator's parent into the view.
        const QRectF frame = indicator->geometry();
        const qreal centre = frame.x() + frame.width() - frame.width() / 2;
        // Mapped as a QPointF to keep half pixels: x 100 with width 35 has its centre at 117.5.
        return indicator->parentWidget()->mapTo(view.data(), QPointF(centre, 0)).x();
    };
    // Takes its own copy of indicatorCentre, because parts is moved away below and each bubble
    // needs the function later.
    parts.makeBubble = [&app, view, shown, centre = parts.indicatorCentre](QVClassroomBubbles::Kind kind,
                                                                           const QRectF &frameUp) {
        QWidget *indicator = !shown ? nullptr
                             : kind == QVClassroomBubbles::Delay
                                 ? static_cast<QWidget *>(shown->lagView())
                                 : static_cast<QWidget *>(shown->cpuUsageView());
        QWidget *sideList = view ? static_cast<QWidget *>(view->sideListHost()) : nullptr;
        return std::make_unique<QVHealthBubble>(
            app, kind, frameUp, view.data(), indicator, [centre, kind] { return centre(kind); }, sideList);
    };
    auto installed = std::make_shared<InstalledBubbles>();
    installed->bubbles = std::make_unique<QVClassroomBubbles>(std::move(parts));
    installed->delegate = std::make_unique<QVClassroomBubbleDelegate>(*installed->bubbles);
    indicators->lagView()->setDelegate(installed->delegate.get());
    indicators->cpuUsageView()->setDelegate(installed->delegate.get());
    // The indicators got only a raw pointer to the delegate; without this, it and the bubbles
    // would be destroyed on return.
    controller.keepPart(installed);
}
