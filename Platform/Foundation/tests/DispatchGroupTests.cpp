/*
 * Checks the group with real threads and a context on the test thread, whose event loop has to run
 * before a block is seen. The cases cover a full round of tasks, a group that was never entered
 * and a context that dies while it waits.
 */
#include "Platform/Foundation/DispatchGroup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

TEST(DispatchGroup, NotifiesOnceWhenTheLastTaskLeaves)
{
    auto group = DispatchGroup::create();
    QObject context;
    std::atomic<int> done{0};
    int notified = 0;
    constexpr int tasks = 8;
    std::vector<std::thread> workers;
    for (int i = 0; i < tasks; ++i) {
        // Entered here and not in the worker: all 8 enters come before notify(), so the count it
        // waits on cannot reach zero while a worker has yet to run.
        group->enter();
        workers.emplace_back([group, &done] {
            ++done;
            group->leave();
        });
    }
    group->notify(&context, [&] {
        ++notified;
        EXPECT_EQ(done.load(), tasks);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return notified == 1; }, 2000));
    for (auto &w : workers)
        w.join();
    // Every block queued by now is delivered: the group notified once.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(group->count(), 0);
}

TEST(DispatchGroup, EmptyGroupNotifiesQueuedAndExtraLeaveIsIgnored)
{
    auto group = DispatchGroup::create();
    QObject context;
    bool notified = false;
    group->leave();
    EXPECT_EQ(group->count(), 0);
    group->notify(&context, [&] { notified = true; });
    EXPECT_FALSE(notified); // queued, never inside notify()
    EXPECT_TRUE(QTest::qWaitFor([&] { return notified; }, 1000));
}

TEST(DispatchGroup, DestroyedContextDropsTheBlock)
{
    auto group = DispatchGroup::create();
    bool notified = false;
    // Holds the count at 1, so the block is still waiting when its context dies.
    group->enter();
    {
        QObject context;
        group->notify(&context, [&] { notified = true; });
    }
    group->leave();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(notified);
}

} // namespace
