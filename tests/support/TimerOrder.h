// Waiting on the order of timers instead of on the clock. Qt runs due timers in the order they
// run out, however late the event loop comes to them: a timer started after another with a longer
// time runs after it, and one started before it with a shorter time runs before it. So a look
// taken from such a timer sees the moment it names on a slow machine as on a fast one. A coarse
// timer (a QTimer's default type) may run out up to 5 % off its time: leave that margin.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace timerorder {

// Main thread.

// Runs `look` when a timer of `after`, started now, runs out. Start it before the step that starts
// the timer under test, with a shorter time, to see the state just before that timer.
inline void lookAfter(std::chrono::milliseconds after, std::function<void()> look)
{
    QTimer::singleShot(after, Qt::PreciseTimer, qApp, std::move(look));
}

// Runs the event loop until a timer of `span`, started now, has run out: every timer that was due
// sooner has run by then. False if the loop did not get there within a generous time.
[[nodiscard]] inline bool passTimers(std::chrono::milliseconds span)
{
    auto passed = std::make_shared<bool>(false);
    lookAfter(span, [passed] { *passed = true; });
    return QTest::qWaitFor([passed] { return *passed; }, int(span.count()) + 30000);
}

} // namespace timerorder
