/*
 * Keeps the last delay and load and rebuilds the whole line when either changes, so one setter
 * never wipes out the other's figure.
 */
#include "QVClassroomDelayLabel.h"

using namespace Qt::StringLiterals;

QVClassroomDelayLabel::QVClassroomDelayLabel(QWidget *parent) : QLabel(parent)
{
    redraw();
}

void QVClassroomDelayLabel::setLAG(qint64 lag)
{
    m_lag = lag;
    redraw();
}

void QVClassroomDelayLabel::setUsage(double usage)
{
    m_usage = usage;
    redraw();
}

void QVClassroomDelayLabel::redraw()
{
    // A negative delay shows as dashes. A lag of 35 with a usage of 0.256 gives "35ms  CPU 26%".
    const QString delay = m_lag < 0 ? u"--"_s : QString::number(m_lag);
    setText(u"%1ms  CPU %2%"_s.arg(delay).arg(qRound(m_usage * 100)));
}
