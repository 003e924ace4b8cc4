/*
 * Pairs a std::mutex with the id of the thread holding it, so that misuse is noticed before it
 * reaches the mutex. The id is written only while the mutex is held.
 */
#include "Corvalo/QVAppManager/WJLock/WJLock.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void misuse(const char *what)
{
    std::fprintf(stderr, "WJLock: %s\n", what);
    std::abort();
}

} // namespace

void WJLock::lock()
{
    // A relaxed load is enough: only this thread stores its own id, so a match cannot be stale.
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
        misuse("locked again by the thread that holds it");
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void WJLock::unlock()
{
    if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        misuse("unlocked by a thread that does not hold it");
    // Cleared before the mutex is released; afterwards the store could wipe out the id of the next
    // holder.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

bool WJLock::tryLock()
{
    // std::mutex::try_lock on the holding thread is undefined; the answer is plainly no.
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id())
        return false;
    if (!m_mutex.try_lock())
        return false;
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

std::unique_ptr<WJLock> WJLockCreate()
{
    return std::make_unique<WJLock>();
}
