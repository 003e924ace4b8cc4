/*
 * Drives a repeating callback from one QTimer whose current interval doubles as state. Resuming
 * restarts it with a one-off delay, and the first shot afterwards puts the regular interval back.
 */
#include "Foundation/NSTimer/NSTimer+WJCommon.h"

#include <cmath>

namespace WJ {

Timer::Timer(std::chrono::milliseconds interval, std::function<void()> action, QObject *parent)
    : QObject(parent), m_interval(interval), m_action(std::move(action))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
    m_timer.start(m_interval);
}

void Timer::invalidate()
{
    // Nothing sets this again, so later resumes do nothing.
    m_valid = false;
    m_timer.stop();
}

void Timer::wj_pauseTimer()
{
    if (m_valid)
        m_timer.stop();
}

void Timer::wj_resumeTimer()
{
    if (m_valid)
        fireIn(std::chrono::milliseconds(0));
}

void Timer::wj_resumeTimerAfterTimeInterval(double seconds)
{
    // Negative delays count as zero; 0.0016 s rounds to 2 ms.
    if (m_valid)
        fireIn(std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0)));
}

void Timer::fireIn(std::chrono::milliseconds delay)
{
    m_timer.start(delay);
}

void Timer::fire()
{
    // A shot moved by resuming is followed by the regular interval again.
    if (m_timer.intervalAsDuration() != m_interval)
        m_timer.start(m_interval);
    // Runs after the restart above, so an action that pauses or invalidates the timer is not
    // undone by it.
    if (m_action)
        m_action();
}

} // namespace WJ
