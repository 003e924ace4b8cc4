/*
 * Decides when an indicator may warn: a counter makes every third high reading due, and a gate on
 * whole elapsed minutes then lets the warning through or not.
 */
#include "Corvalo/Setting/Health/QVHealthWarningGate.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

namespace QVHealth {

qint64 compareTimeForMinuteWithStartTime(const QDateTime &start, const QDateTime &end)
{
    // 119 seconds give 1 and keep the gate shut; 120 give 2 and open it.
    return start.secsTo(end) / 60;
}

bool warningGateOpen(const QDateTime &quietSince, const QDateTime &now)
{
    return !quietSince.isValid() || compareTimeForMinuteWithStartTime(quietSince, now) >= 2;
}

bool isClassroomTeacher(QVApp &app)
{
    const QString openID = app.openID();
    const auto channel = app.channelInfo();
    return !openID.isEmpty() && channel && openID == channel->anchorID;
}

bool HighReadingCounter::count(bool high)
{
    if (high)
        ++m_count;
    if (m_count < 3)
        return false;
    m_count = 0;
    return true;
}

Clock systemClock()
{
    return [] { return QDateTime::currentDateTime(); };
}

} // namespace QVHealth
