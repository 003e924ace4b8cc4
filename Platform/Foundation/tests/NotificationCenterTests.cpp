/*
 * Each test has a center of its own, so no registration carries over to the next. Handlers without
 * a context run inside post(), and their effect is checked right after it; the test with a second
 * thread has to run the event loop first.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

TEST(NotificationCenter, DeliversByNameInOrderWithUserInfo)
{
    NotificationCenter center;
    QStringList seen;
    center.addObserver(u"Restart"_s, nullptr,
                       [&](const Notification &n) { seen << u"a:"_s + n.userInfo.value(u"k"_s).toString(); });
    center.addObserver(u"Other"_s, nullptr, [&](const Notification &) { seen << u"other"_s; });
    center.addObserver(u"Restart"_s, nullptr, [&](const Notification &n) { seen << u"b:"_s + n.name; });

    // The first handler turns the number 7 into "a:7" and the third adds "b:Restart"; the observer
    // of the other name adds nothing.
    center.post(u"Restart"_s, {{u"k"_s, 7}});
    EXPECT_EQ(seen, (QStringList{u"a:7"_s, u"b:Restart"_s}));
}

TEST(NotificationCenter, RemovalByTokenAndContextStopsDelivery)
{
    NotificationCenter center;
    int byToken = 0, byContext = 0;
    auto *context = new QObject;
    const auto token = center.addObserver(u"n"_s, nullptr, [&](const Notification &) { ++byToken; });
    center.addObserver(u"n"_s, context, [&](const Notification &) { ++byContext; });
    center.post(u"n"_s);
    center.removeObserver(token);
    center.removeObserver(context);
    // Both counters are at 1 from the first post and must stay there.
    center.post(u"n"_s);
    EXPECT_EQ(byToken, 1);
    EXPECT_EQ(byContext, 1);
    delete context;
}

TEST(NotificationCenter, DestroyedContextEndsRegistration)
{
    NotificationCenter center;
    int calls = 0;
    auto *context = new QObject;
    center.addObserver(u"n"_s, context, [&](const Notification &) { ++calls; });
    delete context;
    center.post(u"n"_s);
    // Would run a call that had been queued, so a zero count means that none was.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, HandlerRemovedDuringDeliveryIsSkipped)
{
    NotificationCenter center;
    int second = 0;
    NotificationCenter::Token secondToken = 0;
    // The handler reads the token when it runs, after the next line has set it: the first observer
    // has token 1 and removes token 2, which is already in the snapshot of this post.
    center.addObserver(u"n"_s, nullptr, [&](const Notification &) { center.removeObserver(secondToken); });
    secondToken = center.addObserver(u"n"_s, nullptr, [&](const Notification &) { ++second; });
    center.post(u"n"_s);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, PostFromAnotherThreadReachesContextThread)
{
    NotificationCenter center;
    QObject context;
    QThread *deliveredOn = nullptr;
    QVariant image;
    center.addObserver(u"kNotifyCaptureEnd"_s, &context, [&](const Notification &n) {
        deliveredOn = QThread::currentThread();
        image = n.userInfo.value(u"image"_s);
    });
    // The thread has ended before the wait begins, so the handler can only run from the event
    // queued for the context's thread. That is the test thread, which is why plain variables are
    // enough.
    std::thread([&] { center.post(u"kNotifyCaptureEnd"_s, {{u"image"_s, u"png"_s}}); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 2000));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_EQ(image.toString(), u"png"_s);
}

} // namespace
