// The steady clock and the one-shot timers of the pingers; tests give them virtual time.
#pragma once

#include <QObject>

#include <functional>
#include <map>

class QTimer;

// Main thread.
class PingClock
{
public:
    using TimerId = quint64;

    virtual ~PingClock() = default;
    // Milliseconds on a steady clock.
    virtual double nowMs() const = 0;
    virtual TimerId schedule(double delayMs, std::function<void()> block) = 0;
    // Cancelling a timer that fired or was cancelled already does nothing.
    virtual void cancel(TimerId id) = 0;
};

// Main thread: the real clock, with its timers on the main run loop.
class SystemPingClock : public QObject, public PingClock
{
public:
    double nowMs() const override;
    TimerId schedule(double delayMs, std::function<void()> block) override;
    void cancel(TimerId id) override;

private:
    TimerId m_nextId = 1;
    std::map<TimerId, QTimer *> m_timers;
};
