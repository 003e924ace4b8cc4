/*
 * Supplies steady time and one-shot timers on top of QTimer. Timers are kept by id, and both
 * firing and cancelling take them out through cancel. Ids start at 1, so a TimerId of 0 matches no
 * timer.
 */
#include "Corvalo/Tools/NenPingManager/PingClock.h"

#include <QTimer>

#include <chrono>
#include <cmath>

double SystemPingClock::nowMs() const
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

PingClock::TimerId SystemPingClock::schedule(double delayMs, std::function<void()> block)
{
    const TimerId id = m_nextId++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, block = std::move(block)] {
        cancel(id);
        block();
    });
    m_timers[id] = timer;
    timer->start(int(std::lround(delayMs)));
    return id;
}

void SystemPingClock::cancel(TimerId id)
{
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second->stop();
    // cancel also runs inside the timer's own timeout signal, where deleting it at once would be
    // unsafe.
    found->second->deleteLater();
    m_timers.erase(found);
}
