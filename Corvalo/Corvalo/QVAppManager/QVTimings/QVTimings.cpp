/*
 * Keeps one process-wide set of timings behind a mutex and hands it over only as whole copies, so
 * a reader never sees a half-replaced set.
 */
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <mutex>

namespace {

std::mutex &timingsLock()
{
    static std::mutex lock;
    return lock;
}

QVTimings &timingsInForce()
{
    static QVTimings timings;
    return timings;
}

} // namespace

QVTimings QVTimings::current()
{
    std::lock_guard guard(timingsLock());
    return timingsInForce();
}

void QVTimings::replace(const QVTimings &timings)
{
    std::lock_guard guard(timingsLock());
    timingsInForce() = timings;
}

void QVTimings::reset()
{
    replace(QVTimings{});
}
