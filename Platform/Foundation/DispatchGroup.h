// A counter of running tasks that calls its waiters once all have left.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class DispatchGroup
{
public:
    // Any thread. The group lives as long as someone holds it.
    static std::shared_ptr<DispatchGroup> create();

    void enter();
    // A leave without a matching enter is ignored.
    void leave();
    // Runs the block queued on the context's thread once the count is zero; at once (queued) when
    // it is zero already. A context destroyed in the meantime drops the block.
    void notify(QObject *context, std::function<void()> block);

    int count() const;

private:
    DispatchGroup() = default;

    struct Waiter
    {
        QPointer<QObject> context;
        std::function<void()> block;
    };
    static void fire(std::vector<Waiter> waiters);

    mutable std::mutex m_lock;
    int m_count = 0;
    std::vector<Waiter> m_waiters;
};
