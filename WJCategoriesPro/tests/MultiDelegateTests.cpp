/*
 * Checks a proxy that passes one call on to many registered listeners. An owner hands out the
 * proxy, each listener is registered together with a token it holds itself, and the death of the
 * token ends delivery to that listener. The first tests fix order, duplicates and combined
 * results; the later ones change or destroy listeners during a delivery, first on one thread and
 * then across threads. In the threaded tests the essential rule is that revoking a token waits for
 * a call still running on another thread.
 */
#include "Foundation/NSObject/NSObject+WJMultiDelegate.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The interface being delivered, with one method for each kind of result: none, bool and int. The
// defaults return zero values, which count as no answer when results are combined.
class Probe
{
public:
    virtual ~Probe() = default;
    virtual void ping(QStringList &log) { Q_UNUSED(log); }
    virtual bool answer() { return false; }
    virtual int number() { return 0; }
};

// A listener with fixed answers that logs its name, so the log shows who was called and in what
// order.
class Listener : public Probe
{
public:
    explicit Listener(QString name, bool yes = false, int number = 0)
        : m_name(std::move(name)), m_yes(yes), m_number(number)
    {}
    void ping(QStringList &log) override
    {
        log.append(m_name);
        if (onPing)
            onPing();
    }
    bool answer() override { return m_yes; }
    int number() override { return m_number; }

    // Runs inside ping, after the name is logged, which lets a test change the owner or the
    // listeners in the middle of a delivery.
    std::function<void()> onPing;
    // Passed along at each registration. It lives and dies with the listener, which is how the
    // proxy learns that the listener is gone.
    WJ::ListenerToken token;

private:
    QString m_name;
    bool m_yes;
    int m_number;
};

// Gives the tests a concrete owner; all behaviour comes from the base template.
class Owner : public WJ::MultiDelegateOwner<Probe>
{
};

// Makes one delivery and returns the names in the order of the calls. The listeners append to the
// one log, so it has to reach them by reference.
QStringList deliver(const Owner &owner)
{
    QStringList log;
    owner.multiDelegate()->invoke(&Probe::ping, log);
    return log;
}

TEST(MultiDelegate, DeliversInRegistrationOrderOncePerEntry)
{
    Owner owner;
    Listener a(u"a"_s), b(u"b"_s);
    owner.addMultiDelegate(&a, a.token);
    owner.addMultiDelegate(&b, b.token);
    // A second registration with the same token is a separate entry, not an update of the first.
    owner.addMultiDelegate(&a, a.token);
    EXPECT_EQ(deliver(owner), (QStringList{u"a"_s, u"b"_s, u"a"_s}));

    // One removal takes only the first entry of a duplicate.
    owner.removeMultiDelegate(&a);
    EXPECT_EQ(deliver(owner), (QStringList{u"b"_s, u"a"_s}));
    // The surviving entry of a was registered last, so its index is now 1, behind b.
    EXPECT_EQ(owner.multiDelegate()->indexOfDelegate(&a), 1);
    EXPECT_EQ(owner.multiDelegate()->indexOfDelegate(&b), 0);
}

TEST(MultiDelegate, BeforeAndAfterReferences)
{
    // The stranger is never registered; it serves as the unknown reference in two of the cases.
    Listener a(u"a"_s), b(u"b"_s), c(u"c"_s), stranger(u"x"_s);
    struct Case
    {
        const char *name;
        std::function<void(Owner &)> add;
        QStringList expected;
    };
    // Each case starts from the order a, b and inserts c. An unknown reference is no error, but
    // the two calls treat it differently: "before" puts c at the end and "after" puts it at the
    // front.
    const std::vector<Case> cases = {
        {"before a known listener",
         [&](Owner &o) { o.addDelegateBeforeDelegate(&c, c.token, &b); },
         {u"a"_s, u"c"_s, u"b"_s}},
        {"after a known listener",
         [&](Owner &o) { o.addDelegateAfterDelegate(&c, c.token, &a); },
         {u"a"_s, u"c"_s, u"b"_s}},
        {"before an unknown listener appends",
         [&](Owner &o) { o.addDelegateBeforeDelegate(&c, c.token, &stranger); },
         {u"a"_s, u"b"_s, u"c"_s}},
        {"after an unknown listener goes to the front",
         [&](Owner &o) { o.addDelegateAfterDelegate(&c, c.token, &stranger); },
         {u"c"_s, u"a"_s, u"b"_s}},
        {"after the last listener appends",
         [&](Owner &o) { o.addDelegateAfterDelegate(&c, c.token, &b); },
         {u"a"_s, u"b"_s, u"c"_s}},
    };
    // A fresh owner for each case undoes the previous insertion. The listeners and their tokens
    // are reused, so one token may serve several owners in turn.
    for (const Case &test : cases) {
        Owner owner;
        owner.addMultiDelegate(&a, a.token);
        owner.addMultiDelegate(&b, b.token);
        test.add(owner);
        EXPECT_EQ(deliver(owner), test.expected) << test.name;
    }
}

TEST(MultiDelegate, ResultsAreTheLastNonZeroAnswer)
{
    Owner owner;
    EXPECT_FALSE(owner.multiDelegate()->invoke(&Probe::answer)) << "an empty proxy answers zero";
    EXPECT_EQ(owner.multiDelegate()->invoke(&Probe::number), 0);
    EXPECT_FALSE(owner.multiDelegate()->respondsToSelector());

    // The order of registration matters for the numbers: 7 then 0 gives 7, because zero never
    // replaces an answer, and adding 3 at the end makes the result 3.
    Listener yes(u"yes"_s, true, 7), no(u"no"_s, false, 0), three(u"three"_s, false, 3);
    owner.addMultiDelegate(&yes, yes.token);
    owner.addMultiDelegate(&no, no.token);
    EXPECT_TRUE(owner.multiDelegate()->invoke(&Probe::answer)) << "a later NO does not undo a YES";
    EXPECT_EQ(owner.multiDelegate()->invoke(&Probe::number), 7);
    owner.addMultiDelegate(&three, three.token);
    EXPECT_EQ(owner.multiDelegate()->invoke(&Probe::number), 3);
    EXPECT_TRUE(owner.multiDelegate()->respondsToSelector());
}

TEST(MultiDelegate, ChangesDuringADeliveryWaitForTheNextOne)
{
    Owner owner;
    Listener a(u"a"_s), b(u"b"_s), late(u"late"_s);
    owner.addMultiDelegate(&a, a.token);
    owner.addMultiDelegate(&b, b.token);
    // The callback removes its own listener and adds another while the proxy is still delivering.
    a.onPing = [&] {
        owner.removeMultiDelegate(&a);
        owner.addMultiDelegate(&late, late.token);
    };
    // The delivery goes on with the listeners it started with: b is still reached after a's
    // removal, and late is not called yet.
    EXPECT_EQ(deliver(owner), (QStringList{u"a"_s, u"b"_s}));
    a.onPing = nullptr;
    EXPECT_EQ(deliver(owner), (QStringList{u"b"_s, u"late"_s}));

    // A listener that removes a later one in the same delivery still lets it be called this time.
    b.onPing = [&] { owner.removeMultiDelegate(&late); };
    EXPECT_EQ(deliver(owner), (QStringList{u"b"_s, u"late"_s}));
    b.onPing = nullptr;
    EXPECT_EQ(deliver(owner), (QStringList{u"b"_s}));
}

TEST(MultiDelegate, DestroyedListenersAreNeverCalled)
{
    Owner owner;
    Listener a(u"a"_s);
    // This listener would answer true and 9, so a false result below proves that it was not asked.
    auto gone = std::make_unique<Listener>(u"gone"_s, true, 9);
    auto dyingInCall = std::make_unique<Listener>(u"dying"_s);
    owner.addMultiDelegate(gone.get(), gone->token);
    owner.addMultiDelegate(&a, a.token);
    owner.addMultiDelegate(dyingInCall.get(), dyingInCall->token);
    gone.reset();
    // The dead entry must not be found by searching for null.
    EXPECT_EQ(owner.multiDelegate()->indexOfDelegate(nullptr), std::nullopt);
    EXPECT_FALSE(owner.multiDelegate()->invoke(&Probe::answer));

    // A listener destroyed by an earlier one during the same delivery is skipped.
    a.onPing = [&] { dyingInCall.reset(); };
    // Destruction differs from removal: a listener merely removed during the delivery is still
    // called, but one whose token has died must be skipped.
    EXPECT_EQ(deliver(owner), (QStringList{u"a"_s}));
    a.onPing = nullptr;

    // Removal compacts the dead entries away.
    EXPECT_EQ(owner.multiDelegate()->delegates().size(), 3u);
    // Null matches no live listener, so the call serves purely to clear out the two dead entries:
    // three become one.
    owner.removeMultiDelegate(nullptr);
    EXPECT_EQ(owner.multiDelegate()->delegates().size(), 1u);
}

// Must be created with new, because its callback deletes it.
class SelfDeleting : public Probe
{
public:
    void ping(QStringList &log) override
    {
        log.append(u"self"_s);
        // Has to be the last statement, as no member may be touched afterwards. It destroys the
        // token while the proxy's call to this very object is still on the stack.
        delete this;
    }
    WJ::ListenerToken token;
};

TEST(MultiDelegate, ListenerDestroyedInsideItsOwnCallbackDoesNotHang)
{
    Owner owner;
    // Not deleted by the test: the first delivery does that.
    auto *self = new SelfDeleting;
    Listener after(u"after"_s);
    owner.addMultiDelegate(self, self->token);
    owner.addMultiDelegate(&after, after.token);
    // Its token must not wait for the call that is destroying it, further up the same stack.
    EXPECT_EQ(deliver(owner), (QStringList{u"self"_s, u"after"_s}));
    EXPECT_EQ(deliver(owner), QStringList{u"after"_s});
}

TEST(MultiDelegate, OwnerProxyMadeOnDemandAndReplaceable)
{
    Owner owner;
    // Comes before anything has asked for a proxy, so clearing has to cope with an owner that has
    // none yet.
    owner.removeAllDelegates();
    const auto proxy = owner.multiDelegate();
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->delegates().empty());
    EXPECT_TRUE(proxy->silentWhenEmpty());
    EXPECT_EQ(owner.multiDelegate(), proxy) << "one proxy per owner";

    Listener a(u"a"_s);
    owner.addMultiDelegate(&a, a.token);
    // Setting null does not leave the owner without a proxy: the next request makes a new, empty
    // one.
    owner.setMultiDelegate(nullptr);
    EXPECT_TRUE(deliver(owner).isEmpty()) << "a replaced proxy takes its listeners with it";
    EXPECT_NE(owner.multiDelegate(), proxy);
}

// Listeners die on one thread while another delivers to them: none may be called after its
// token went, and revoking must wait for a call in progress. Run under ThreadSanitizer too.
class Counting : public Probe
{
public:
    void ping(QStringList &) override
    {
        // Relaxed atomics set up no order between threads, so they cannot hide a missing one: the
        // token alone must order calls before destruction.
        EXPECT_FALSE(destroyed.load(std::memory_order_relaxed));
        calls.fetch_add(1, std::memory_order_relaxed);
    }
    ~Counting() override
    {
        // Revoking comes first, while the object is still whole, and returns once no other thread
        // is inside ping. Setting the flag before it would let a call still running see destroyed
        // as true.
        token.revoke();
        destroyed.store(true, std::memory_order_relaxed);
    }
    std::atomic<bool> destroyed{false};
    std::atomic<int> calls{0};
    WJ::ListenerToken token;
};

TEST(MultiDelegate, ThreadedDeliveryWhileListenersComeAndGo)
{
    // Three threads deliver without pause while this one registers, removes and destroys
    // listeners.
    Owner owner;
    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&] {
            // Each sender has its own log, so the threads share no QStringList.
            QStringList log;
            while (!stop.load()) {
                owner.multiDelegate()->invoke(&Probe::ping, log);
            }
        });
    }
    int totalCalls = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::unique_ptr<Counting>> listeners;
        for (int i = 0; i < 4; ++i) {
            listeners.push_back(std::make_unique<Counting>());
            owner.addMultiDelegate(listeners.back().get(), listeners.back()->token);
        }
        // In one round out of three the first listener is removed before it is destroyed, so both
        // ways of leaving are exercised.
        if (round % 3 == 0)
            owner.removeMultiDelegate(listeners.front().get());
        // Destroy only once deliveries reach this round's listeners, so calls race the destruction.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits on the listener registered last. The deadline keeps a lost delivery from hanging
        // the test.
        while (listeners.back()->calls.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        for (auto &listener : listeners) {
            // Read before the destructor runs, so calls arriving in between are missed and the
            // total is a lower bound.
            totalCalls += listener->calls.load();
            listener.reset();
        }
        // Clears the list while the senders are using it, in rounds 0, 50, 100 and so on.
        if (round % 50 == 0)
            owner.removeAllDelegates();
    }
    // The threads refer to owner and stop on this stack, so they must be joined before the
    // function returns.
    stop = true;
    for (auto &sender : senders)
        sender.join();
    // A round leaves its wait once its last listener has been called at least once, so 300 rounds
    // give at least 300 calls unless a deadline passed.
    EXPECT_GE(totalCalls, 300) << "every round was delivered to while its listeners died";
}

// A call in progress on another thread holds its listener's revoking back: the outer call of that
// thread, one nested inside another listener's callback, and the outer one while a nested one runs.
TEST(MultiDelegate, RevokingWaitsForACallInProgressAtAnyDepth)
{
    struct Case
    {
        const char *name;
        bool nested;     // the outer listener delivers to the inner one from its callback
        bool watchOuter; // the listener revoked while the innermost call holds
    };
    const Case cases[] = {
        {"outer call", false, true}, {"nested call", true, false}, {"outer of a nested call", true, true}};
    for (const Case &test : cases) {
        Owner outerOwner, innerOwner;
        Listener outer(u"outer"_s), inner(u"inner"_s);
        outerOwner.addMultiDelegate(&outer, outer.token);
        innerOwner.addMultiDelegate(&inner, inner.token);
        // Reference to the listener whose token this thread will revoke while the sender is inside
        // its callback.
        Listener &watched = test.watchOuter ? outer : inner;
        std::atomic<bool> calling{false}, revoked{false}, revokedDuringCall{false};
        // Runs on the sender's thread inside the innermost callback. It signals that a call is in
        // progress, then waits until the watched token is marked as no longer alive.
        const auto holdUntilRevoking = [&] {
            calling = true;
            while (watched.token.life()->isAlive())
                std::this_thread::yield();
            // Marked gone: the revoking thread is in revoke() now and must stay there.
            for (int look = 0; look < 2000; ++look) {
                // Sticky on purpose: one look that finds revoked set is enough to fail. The main
                // thread sets that flag after revoke() has returned, so seeing it here means
                // revoking did not wait.
                revokedDuringCall = revokedDuringCall || revoked.load();
                std::this_thread::yield();
            }
        };
        // When nested, the outer callback starts a delivery of the other owner, so two calls are
        // active on the same thread and the inner one does the holding.
        if (test.nested) {
            outer.onPing = [&] { deliver(innerOwner); };
            inner.onPing = holdUntilRevoking;
        } else {
            outer.onPing = holdUntilRevoking;
        }

        std::thread sender([&] { deliver(outerOwner); });
        // Revoking earlier could finish before the call began, and then nothing would be tested.
        while (!calling)
            std::this_thread::yield();
        // Expected to block until the sender has left the watched listener's callback.
        watched.token.revoke();
        revoked = true;
        sender.join();
        EXPECT_FALSE(revokedDuringCall) << test.name;
        // Once revoked, the listener gets no further call, so its owner's delivery logs nothing.
        EXPECT_TRUE(deliver(test.watchOuter ? outerOwner : innerOwner).isEmpty()) << test.name;
    }
}

} // namespace
