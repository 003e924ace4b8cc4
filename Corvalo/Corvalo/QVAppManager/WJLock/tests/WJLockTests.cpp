/*
 * Checks that the lock excludes other threads, refuses its own holder and aborts on misuse.
 * Questions about a held lock are asked from a second thread, because the holder gets its refusal
 * from the owner check without touching the mutex.
 */
#include "Corvalo/QVAppManager/WJLock/WJLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

bool tryLockOnOtherThread(WJLock &lock)
{
    bool taken = false;
    // Joined at once, so the result is complete when it is read. A lock taken here is released on
    // the same thread, as unlock() demands.
    std::thread([&] {
        taken = lock.tryLock();
        if (taken)
            lock.unlock();
    }).join();
    return taken;
}

TEST(WJLock, TryLockIsRefusedElsewhereUntilUnlocked)
{
    WJLock lock;
    EXPECT_TRUE(tryLockOnOtherThread(lock)); // a new lock is free
    ASSERT_TRUE(lock.tryLock());
    EXPECT_FALSE(tryLockOnOtherThread(lock));
    EXPECT_FALSE(lock.tryLock()); // not recursive, and no undefined behaviour either
    lock.unlock();
    EXPECT_TRUE(tryLockOnOtherThread(lock));
}

TEST(WJLock, TheCreationFunctionMakesANewFreeLockEachTime)
{
    const std::unique_ptr<WJLock> first = WJLockCreate();
    const std::unique_ptr<WJLock> second = WJLockCreate();
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(tryLockOnOtherThread(*second));
    EXPECT_FALSE(tryLockOnOtherThread(*first));
    first->unlock();
}

TEST(WJLock, ExcludesConcurrentWriters)
{
    WJLock lock;
    // A plain long on purpose: without exclusion, increments would get lost and the total would
    // miss 80000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counter, 4 * 20000);
}

TEST(WJLockDeathTest, RelockingOnTheHoldingThreadAborts)
{
    // The block runs in a child process, whose abort leaves the other tests running; the text must
    // match its stderr output.
    EXPECT_DEATH(
        {
            WJLock lock;
            lock.lock();
            lock.lock();
        },
        "locked again");
}

TEST(WJLockDeathTest, UnlockingFromAnotherThreadAborts)
{
    EXPECT_DEATH(
        {
            WJLock lock;
            lock.lock();
            std::thread([&] { lock.unlock(); }).join();
        },
        "does not hold");
}

} // namespace
