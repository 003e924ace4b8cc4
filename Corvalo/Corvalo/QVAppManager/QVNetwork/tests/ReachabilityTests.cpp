// The reachability monitor over a fake backend.
#include "Corvalo/QVAppManager/QVNetwork/QVReachability.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// A fake backend drives the shared monitor, which passes a status on only while it is monitoring,
// only when it has changed, and only to the handler set last.
TEST(Reachability, ChangesReachOnlyTheHandlerSetLast)
{
    auto fake = std::make_unique<QVFakeReachability>();
    // The monitor takes ownership below, so this plain pointer is what still reaches the fake; it
    // is valid only while the monitor keeps that backend.
    QVFakeReachability *backend = fake.get();
    QVReachability &monitor = QVReachability::sharedManager();
    monitor.setBackend(std::move(fake));

    QList<int> first, second;
    monitor.setReachabilityStatusChangeBlock([&](int status) { first << status; });
    monitor.setReachabilityStatusChangeBlock([&](int status) { second << status; });
    backend->setStatus(QVReachability::ReachableViaWiFi); // not monitoring yet
    monitor.startMonitoring();
    backend->setStatus(QVReachability::NotReachable);
    backend->setStatus(QVReachability::NotReachable);
    backend->setStatus(QVReachability::ReachableViaWWAN);
    EXPECT_TRUE(first.isEmpty());
    // Four statuses were set and two arrive: the first came before monitoring started, and the
    // repeated NotReachable is reported once.
    EXPECT_EQ(second, (QList<int>{QVReachability::NotReachable, QVReachability::ReachableViaWWAN}));
    EXPECT_EQ(monitor.networkReachabilityStatus(), QVReachability::ReachableViaWWAN);

    monitor.stopMonitoring();
    backend->setStatus(QVReachability::ReachableViaWiFi);
    EXPECT_EQ(second.size(), 2);
    // The monitor is shared and outlives this test, while the handler refers to the local lists,
    // so it has to be taken out here.
    monitor.setReachabilityStatusChangeBlock(nullptr);
}

} // namespace
