// The application's lock: not recursive, released only by the thread that holds it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// What code that holds a lock sees of it. lock() and unlock() also serve std::lock_guard.
class WJLocking
{
public:
    virtual ~WJLocking() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // True when the lock was free and is now held; returns at once.
    virtual bool tryLock() = 0;
};

// Any thread. Taking it again on the thread that holds it, or releasing it on another thread,
// aborts the process with a message instead of deadlocking or corrupting the mutex.
class WJLock final : public WJLocking
{
public:
    WJLock() = default;
    WJLock(const WJLock &) = delete;
    WJLock &operator=(const WJLock &) = delete;

    void lock() override;
    void unlock() override;
    bool tryLock() override;

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

// Any thread. A new, unlocked lock: how QVApp makes each of its four locks.
std::unique_ptr<WJLock> WJLockCreate();
