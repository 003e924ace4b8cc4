/*
 * Counts running tasks under a mutex and queues the waiting blocks on their contexts' threads when
 * the count reaches zero. The waiters are swapped out as one batch under the lock, so each fires
 * once, and they are fired after it is released.
 */
#include "Platform/Foundation/DispatchGroup.h"

std::shared_ptr<DispatchGroup> DispatchGroup::create()
{
    return std::shared_ptr<DispatchGroup>(new DispatchGroup);
}

void DispatchGroup::enter()
{
    std::lock_guard guard(m_lock);
    ++m_count;
}

void DispatchGroup::leave()
{
    std::vector<Waiter> ready;
    {
        std::lock_guard guard(m_lock);
        // An unmatched leave stops here, so the count cannot go negative.
        if (m_count == 0)
            return;
        if (--m_count == 0)
            ready.swap(m_waiters);
    }
    fire(std::move(ready));
}

void DispatchGroup::notify(QObject *context, std::function<void()> block)
{
    std::vector<Waiter> ready;
    {
        std::lock_guard guard(m_lock);
        m_waiters.push_back({context, std::move(block)});
        if (m_count == 0)
            ready.swap(m_waiters);
    }
    fire(std::move(ready));
}

int DispatchGroup::count() const
{
    std::lock_guard guard(m_lock);
    return m_count;
}

void DispatchGroup::fire(std::vector<Waiter> waiters)
{
    for (auto &w : waiters) {
        if (QObject *context = w.context.data())
            QMetaObject::invokeMethod(context, std::move(w.block), Qt::QueuedConnection);
    }
}
