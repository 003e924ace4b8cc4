// A repeating timer that can be paused and resumed without being invalidated.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace WJ {

/// Fires `action` every interval on the thread it lives on, from construction until invalidate().
/// Pausing keeps it scheduled without firing; resuming fires it once at the given moment, after
/// which it keeps its interval again.
class Timer : public QObject
{
    Q_OBJECT

public:
    Timer(std::chrono::milliseconds interval, std::function<void()> action, QObject *parent = nullptr);

    // The timer's thread.
    bool isValid() const { return m_valid; }
    void invalidate();
    std::chrono::milliseconds interval() const { return m_interval; }

    /// Stops firing until resumed; nothing when invalid.
    void wj_pauseTimer();
    /// Fires at the next turn of the event loop, then every interval; nothing when invalid.
    void wj_resumeTimer();
    /// Fires after that many seconds, then every interval; nothing when invalid.
    void wj_resumeTimerAfterTimeInterval(double seconds);

private:
    void fire();
    void fireIn(std::chrono::milliseconds delay);

    QTimer m_timer;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_action;
    bool m_valid = true;
};

} // namespace WJ
