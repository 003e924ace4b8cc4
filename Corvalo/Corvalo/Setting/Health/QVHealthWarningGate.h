// What the delay and CPU indicators share: the count of high readings, the two-minute quiet period
// of the warnings and the test for the classroom's teacher, who alone sends records.
#pragma once

#include <QDateTime>

#include <functional>

class QVApp;

// Main thread.
namespace QVHealth {

// Whole minutes from start to end, truncated toward zero.
qint64 compareTimeForMinuteWithStartTime(const QDateTime &start, const QDateTime &end);

// Whether a warning may show: no quiet period was started, or it began two or more minutes ago.
bool warningGateOpen(const QDateTime &quietSince, const QDateTime &now);

// The signed-in user teaches this classroom: a non-empty open id equal to the channel's anchor.
bool isClassroomTeacher(QVApp &app);

// Counts readings at or above a threshold; every third one is due for a warning. Lower readings
// do not reset the count.
class HighReadingCounter
{
public:
    // True when this reading is the third high one since the count last reached 3.
    bool count(bool high);
    qint64 value() const { return m_count; }

private:
    qint64 m_count = 0;
};

// The clock the gates read; tests set their own.
using Clock = std::function<QDateTime()>;
Clock systemClock();

} // namespace QVHealth
