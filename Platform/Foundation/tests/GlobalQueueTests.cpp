/*
 * Queues 20 works that each record their thread, then checks that there are 20 records and that
 * none names the test thread.
 */
#include "Platform/Foundation/GlobalQueue.h"

#include <QList>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <mutex>

TEST(GlobalQueue, RunsEachWorkOnceOffTheCallingThread)
{
    std::mutex lock;
    QList<QThread *> threads;
    for (int i = 0; i < 20; ++i) {
        dispatchToGlobalQueue([&] {
            std::lock_guard guard(lock);
            threads.append(QThread::currentThread());
        });
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The works may still be appending while this condition is polled, so it takes their
            // lock too.
            std::lock_guard guard(lock);
            return threads.size() == 20;
        },
        5000));
    // Every work has finished: none ran twice.
    QThreadPool::globalInstance()->waitForDone();
    std::lock_guard guard(lock);
    EXPECT_EQ(threads.size(), 20);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
}
