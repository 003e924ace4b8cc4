/*
 * Runs one state machine per indicator, with the state held in the bubble's own type and
 * needRemove. Entering marks 1 and starts a timer, leaving marks 2 and removes the bubble, and a
 * warning marks 3 and shows at once. The timer reads the mark only when it fires, which is how
 * leaving or a warning cancels a pending show.
 */
#include "QVClassroomBubbles.h"

#include <QTimer>

QVClassroomBubbles::QVClassroomBubbles(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts))
{}

QVClassroomBubbles::~QVClassroomBubbles() = default;

// The bubble is made on first use, by whichever call comes first, even a leave.
QVClassroomBubble &QVClassroomBubbles::bubble(Kind kind)
{
    std::unique_ptr<QVClassroomBubble> &made = m_bubbles[kind];
    if (!made) {
        const qreal centre = m_parts.indicatorCentre(kind);
        made = m_parts.makeBubble(kind, QRectF(centre, 30, 100, 50));
        made->setStartX(centre);
    }
    return *made;
}

QVClassroomBubble &QVClassroomBubbles::LAGAlertView()
{
    return bubble(Delay);
}

QVClassroomBubble &QVClassroomBubbles::cpuUsageAlertView()
{
    return bubble(Load);
}

void QVClassroomBubbles::entered(Kind kind, double reading)
{
    QVClassroomBubble &shown = bubble(kind);
    // A hover must not turn a standing warning into information.
    if (shown.type() == 2)
        return;
    // The load bubble keeps the place it was made with.
    if (kind == Delay)
        shown.setStartX(m_parts.indicatorCentre(kind));
    shown.setNeedRemove(1);
    // The reading is the one from the moment of entry. With this as context, the timer is dropped
    // if the object is destroyed first.
    QTimer::singleShot(m_parts.rest, this, [this, kind, reading] {
        QVClassroomBubble &later = bubble(kind);
        if (later.needRemove() == 2 || later.needRemove() == 3)
            return;
        later.setReading(reading);
        later.setType(1);
        later.addToView();
    });
}

void QVClassroomBubbles::exited(Kind kind)
{
    QVClassroomBubble &shown = bubble(kind);
    // A warning outlasts the pointer's leaving; both marks must agree before it is kept.
    if (shown.needRemove() == 3 && shown.type() == 2)
        return;
    shown.setNeedRemove(2);
    shown.removeFromSuperview();
}

void QVClassroomBubbles::warned(Kind kind)
{
    QVClassroomBubble &shown = bubble(kind);
    if (kind == Delay)
        shown.setStartX(m_parts.indicatorCentre(kind));
    shown.setType(2);
    // Set along with the type before showing, so a hover timer still running finds 3 and leaves
    // the warning alone.
    shown.setNeedRemove(3);
    shown.addToView();
}

void QVClassroomBubbles::qvLAGViewMouseEnterWithLAG(qint64 lag)
{
    entered(Delay, double(lag));
}
void QVClassroomBubbles::qvLAGViewMouseExit()
{
    exited(Delay);
}
void QVClassroomBubbles::qvLAGViewLAGThan200MS()
{
    warned(Delay);
}
void QVClassroomBubbles::qvCpuMouseEnterWithUsage(double usage)
{
    entered(Load, usage);
}
void QVClassroomBubbles::qvCpuMouseExit()
{
    exited(Load);
}
void QVClassroomBubbles::qvCpuUsageViewCpuThan80()
{
    warned(Load);
}
