/*
 * Checks the array's edge cases on one thread, proves that two arrays wait on the same lock, and
 * then lets four threads write and read two arrays at once. Results are compared by value or by
 * count, so a lost or doubled write shows up as a failure.
 */
#include "Corvalo/Tools/QVSafeMutableArray/QVSafeMutableArray.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each call locks on its own, so the copy matches one moment only while no other thread writes.
QList<QVariant> contents(const QVSafeMutableArray &array)
{
    QList<QVariant> out;
    for (qsizetype i = 0; i < array.count(); ++i)
        out << array.objectAtIndex(i);
    return out;
}

TEST(QVSafeMutableArray, OutOfRangeAndNilAreHarmless)
{
    QVSafeMutableArray array;
    array.addObject(u"a"_s);
    array.addObject(u"b"_s);
    array.addObject(u"c"_s);
    EXPECT_EQ(array.count(), 3); // a read right after the write sees it
    EXPECT_FALSE(array.objectAtIndex(5).isValid());
    EXPECT_FALSE(array.objectAtIndex(-1).isValid());

    array.insertObject(u"d"_s, 9); // beyond the count: appended
    array.insertObject(u"z"_s, 0);
    array.addObject(QVariant());
    array.insertObject(QVariant(), 1);
    array.replaceObjectAtIndex(1, QVariant());
    array.replaceObjectAtIndex(7, u"x"_s);
    array.removeObjectAtIndex(10);
    EXPECT_EQ(contents(array), (QList<QVariant>{u"z"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}));

    // Index 9 appended d and index 0 put z in front, so c moved from 2 to 3.
    EXPECT_EQ(array.indexOfObject(u"c"_s), 3);
    EXPECT_EQ(array.indexOfObject(u"q"_s), QVSafeMutableArray::NotFound);
    EXPECT_EQ(array.indexOfObject(QVariant()), QVSafeMutableArray::NotFound);

    // The 1 replaces z, removing index 1 drops a, and removing the last drops d, which leaves 1,
    // b, c.
    array.replaceObjectAtIndex(0, 1);
    array.removeObjectAtIndex(1);
    array.removeLastObject();
    EXPECT_EQ(contents(array), (QList<QVariant>{1, u"b"_s, u"c"_s}));
    array.removeAllObjects();
    // The array is already empty here, so this covers removal with nothing to remove.
    array.removeLastObject();
    EXPECT_EQ(array.count(), 0);
}

TEST(QVSafeMutableArray, EveryArraySharesTheOneQueue)
{
    QVSafeMutableArray first;
    QVSafeMutableArray second;
    // Written before the lock is taken: std::shared_mutex is not recursive, so this thread must
    // not use an array while it holds the lock.
    first.addObject(1);
    // While a write holds the shared queue, a read of another array waits for it.
    std::unique_lock writing(QVSafeMutableArray::syncQueue());
    // The async policy forces a separate thread; a deferred call would make wait_for report
    // deferred instead of timeout.
    std::future<qsizetype> read = std::async(std::launch::async, [&] { return second.count(); });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Must come before get(), which would otherwise wait forever for a reader that this thread
    // blocks.
    writing.unlock();
    EXPECT_EQ(read.get(), 0);
    EXPECT_EQ(&QVSafeMutableArray::syncQueue(), &QVSafeMutableArray::syncQueue());
}

TEST(QVSafeMutableArray, ConcurrentWritersAndReaders)
{
    QVSafeMutableArray array, other;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                array.addObject(t * 1000 + i);
                other.insertObject(i, 0);
                (void)array.objectAtIndex(i);
                (void)other.indexOfObject(i);
            }
        });
    }
    for (auto &t : threads)
        t.join();
    // 4 threads times 500 writes make 2000.
    EXPECT_EQ(array.count(), 2000);
    EXPECT_EQ(other.count(), 2000);
}

} // namespace
