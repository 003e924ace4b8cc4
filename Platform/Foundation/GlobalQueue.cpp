/*
 * Wraps a function in a pool task that takes it in and gives it out under one shared mutex.
 */
#include "GlobalQueue.h"

#include <QRunnable>
#include <QThreadPool>

#include <mutex>

namespace {

// Statically initialised: no thread writes it before another locks it.
std::mutex g_handOver;

class PooledWork final : public QRunnable
{
public:
    explicit PooledWork(std::function<void()> work)
    {
        std::lock_guard lock(g_handOver);
        m_work = std::move(work);
    }

    void run() override
    {
        // Moved out under the lock but run after it, so works run in parallel and may themselves
        // queue more work.
        std::function<void()> work;
        {
            std::lock_guard lock(g_handOver);
            work = std::move(m_work);
        }
        if (work)
            work();
    }

private:
    std::function<void()> m_work;
};

} // namespace

void dispatchToGlobalQueue(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(new PooledWork(std::move(work)));
}
