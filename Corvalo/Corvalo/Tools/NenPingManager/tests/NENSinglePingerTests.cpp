/*
 * Tests the pinger and the manager with scripted hosts on virtual time, so that moments and delays
 * can be checked exactly. runPinger records each result of one pinger with its time; fastest runs
 * a whole request and keeps the answer. The manager queues its start and its answer, so its tests
 * must run the Qt event loop as well as the clock.
 */
#include "Corvalo/Tools/NenPingManager/NENPingManager.h"
#include "Corvalo/Tools/NenPingManager/NENSinglePinger.h"
#include "VirtualPing.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace pingtest;

namespace {

struct Result
{
    double atMs;
    NENPingStatus status;
    double delayMs;
};

// The default of 5000 ms is well past the longest run of three pings, which ends at 1800 ms.
std::vector<Result> runPinger(const HostScript &script, double forMs = 5000)
{
    VirtualClock clock;
    std::vector<Result> results;
    // Declared after the clock and so destroyed before it: the destructor cancels timers on that
    // clock.
    auto pinger = NENSinglePinger::startWithHostName(
        u"h"_qs, 3,
        [&](const NENPingItem &item) {
            results.push_back({clock.nowMs(), item.status, item.millSecondsDelay});
        },
        {scriptedFactory(clock, {{u"h"_qs, script}}), &clock});
    clock.advance(forMs);
    return results;
}

std::vector<NENPingStatus> statuses(const std::vector<Result> &results)
{
    std::vector<NENPingStatus> out;
    for (const Result &r : results)
        out.push_back(r.status);
    return out;
}

using S = NENPingStatus;

} // namespace

// Requests go out at 0, 400 and 800 ms. The last reply comes at 820, and Finished follows at the
// same moment.
TEST(NENSinglePinger, FastHostGivesThreeRepliesThenStops)
{
    const auto results = runPinger({{{0, 20}, {1, 20}, {2, 20}}});
    EXPECT_EQ(statuses(results), (std::vector{S::DidStart, S::DidReceivePacket, S::DidReceivePacket,
                                              S::DidReceivePacket, S::Finished}));
    EXPECT_DOUBLE_EQ(results[1].delayMs, 20);
    EXPECT_DOUBLE_EQ(results.back().atMs, 820);
}

// The time-outs overlap: requests sent at 0, 400 and 800 ms are all waiting just before the first
// one expires at 1000.
TEST(NENSinglePinger, SilentHostTimesOutAtOneSecondAfterEachRequest)
{
    const auto results = runPinger({});
    ASSERT_EQ(statuses(results),
              (std::vector{S::DidStart, S::DidTimeout, S::DidTimeout, S::DidTimeout, S::Finished}));
    EXPECT_DOUBLE_EQ(results[1].atMs, 1000);
    EXPECT_DOUBLE_EQ(results[2].atMs, 1400);
    EXPECT_DOUBLE_EQ(results[3].atMs, 1800);
}

// Pairing by sequence: a steady 250 ms link reads 250, not the arrival-order mix.
TEST(NENSinglePinger, RepliesPairWithTheirOwnRequests)
{
    struct Case
    {
        const char *name;
        HostScript script;
        std::vector<S> expected;
        std::vector<double> delays;
    };
    // Results come in order of time, not of sequence. With the first reply lost, the others arrive
    // at 430 and 830 ms and the time-out comes last, at 1000. Replies after 700 ms arrive at 700,
    // 1100 and 1500, while a later request is already waiting for the first two. The stray
    // sequences 5 and 6 belong to no request, so they do not count towards the three results.
    const std::vector<Case> cases = {
        {"steady 250 ms",
         {{{0, 250}, {1, 250}, {2, 250}}},
         {S::DidStart, S::DidReceivePacket, S::DidReceivePacket, S::DidReceivePacket, S::Finished},
         {250, 250, 250}},
        {"first reply lost",
         {{{1, 30}, {2, 30}}},
         {S::DidStart, S::DidReceivePacket, S::DidReceivePacket, S::DidTimeout, S::Finished},
         {30, 30}},
        {"late 700 ms replies",
         {{{0, 700}, {1, 700}, {2, 700}}},
         {S::DidStart, S::DidReceivePacket, S::DidReceivePacket, S::DidReceivePacket, S::Finished},
         {700, 700, 700}},
        {"reply after its time-out is ignored",
         {{{0, 1200}, {1, 10}, {2, 10}}},
         {S::DidStart, S::DidReceivePacket, S::DidReceivePacket, S::DidTimeout, S::Finished},
         {10, 10}},
        {"stray reply is ignored",
         {{{0, 40}, {1, 40}, {2, 40}}, false, std::nullopt, {{5, 7}, {6, 9}}},
         {S::DidStart, S::DidReceivePacket, S::DidReceivePacket, S::DidReceivePacket, S::Finished},
         {40, 40, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = runPinger(c.script);
        EXPECT_EQ(statuses(results), c.expected);
        std::vector<double> delays;
        for (const Result &r : results)
            if (r.status == S::DidReceivePacket)
                delays.push_back(r.delayMs);
        // Exact comparison works because the times are whole milliseconds, which a double holds
        // exactly.
        EXPECT_EQ(delays, c.delays);
    }
}

TEST(NENSinglePinger, FailuresEndThePinger)
{
    // A helper that fails to start gives Error alone, without DidStart.
    EXPECT_EQ(statuses(runPinger({{}, true})), (std::vector{S::Error}));
    HostScript refused;
    // Request 0 goes out before DidStart is reported, so its refusal is the only result.
    refused.failSendAt = 0;
    EXPECT_EQ(statuses(runPinger(refused)), (std::vector{S::DidFailToSendPacket}));
    HostScript laterRefused{{{0, 10}}};
    // Request 0 is answered at 10 ms and request 1 is refused at 400. The failure is the last
    // status; no Finished follows it.
    laterRefused.failSendAt = 1;
    EXPECT_EQ(statuses(runPinger(laterRefused)),
              (std::vector{S::DidStart, S::DidReceivePacket, S::DidFailToSendPacket}));
}

namespace {

// The starting values, no calls and a delay of -1, show that no answer has come.
struct Answer
{
    int calls = 0;
    std::optional<QString> host;
    double delay = -1;
};

// Runs one request for at most 40 rounds of 100 ms, which is 4000 ms of virtual time and more than
// the 1800 a silent host needs.
Answer fastest(const QStringList &hosts, std::map<QString, HostScript> scripts)
{
    VirtualClock clock;
    NENPingManager manager(scriptedFactory(clock, std::move(scripts)), &clock);
    Answer answer;
    manager.getFatestAddress(hosts, [&](const std::optional<QString> &host, double delay) {
        ++answer.calls;
        answer.host = host;
        answer.delay = delay;
    });
    // The request and its answer run queued on the main thread; the pings on virtual time.
    for (int i = 0; i < 40 && answer.calls == 0; ++i) {
        QCoreApplication::processEvents();
        clock.advance(100);
    }
    // Would deliver a second answer if one were queued, so calls can show it.
    QCoreApplication::processEvents();
    return answer;
}

// The same delay for all three requests, so the mean is that delay too.
HostScript answering(double ms)
{
    return {{{0, ms}, {1, ms}, {2, ms}}};
}

} // namespace

TEST(NENPingManager, PicksTheLowestMeanDelay)
{
    const Answer answer = fastest({u"a"_qs, u"b"_qs}, {{u"a"_qs, answering(35)}, {u"b"_qs, answering(12)}});
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.host, u"b"_qs);
    EXPECT_DOUBLE_EQ(answer.delay, 12);
}

TEST(NENPingManager, TiesKeepTheOrderOfFirstResults)
{
    // b answers first, so it comes first among equals.
    HostScript slowStart = answering(20);
    // (30 + 20 + 10) / 3 is 20, the same mean as b, but a's first reply comes at 30 ms and b's at
    // 20.
    HostScript a = {{{0, 30}, {1, 20}, {2, 10}}};
    const Answer answer = fastest({u"a"_qs, u"b"_qs}, {{u"a"_qs, a}, {u"b"_qs, slowStart}});
    EXPECT_EQ(answer.host, u"b"_qs);
    EXPECT_DOUBLE_EQ(answer.delay, 20);
}

// A host without a script never replies. Its three time-outs average 1000, and it is still named
// in the answer, unlike a host that failed.
TEST(NENPingManager, SilentHostIsACandidateAtOneSecond)
{
    const Answer answer = fastest({u"quiet"_qs}, {});
    EXPECT_EQ(answer.host, u"quiet"_qs);
    EXPECT_DOUBLE_EQ(answer.delay, 1000);
}

TEST(NENPingManager, FailedHostsAreNeverChosen)
{
    HostScript refused = answering(5);
    // Request 0 is answered in 5 ms, the best delay of all, but the refusal of request 1 rules the
    // host out.
    refused.failSendAt = 1;
    const Answer answer =
        fastest({u"gone"_qs, u"refused"_qs, u"ok"_qs},
                {{u"gone"_qs, {{}, true}}, {u"refused"_qs, refused}, {u"ok"_qs, answering(80)}});
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.host, u"ok"_qs);
    EXPECT_DOUBLE_EQ(answer.delay, 80);

    // When every host has failed the handler is still called, once and without a host.
    const Answer none = fastest({u"gone"_qs}, {{u"gone"_qs, {{}, true}}});
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.host);
    EXPECT_DOUBLE_EQ(none.delay, 1000);
}

// start returns before it makes a request, so all 40 rounds pass without a call.
TEST(NENPingManager, EmptyListNeverCallsTheHandler)
{
    EXPECT_EQ(fastest({}, {}).calls, 0);
}

TEST(NENPingManager, DestroyedWhilePingingCallsNothing)
{
    VirtualClock clock;
    int calls = 0;
    {
        NENPingManager manager(scriptedFactory(clock, {{u"a"_qs, answering(500)}}), &clock);
        manager.getFatestAddress({u"a"_qs}, [&](const std::optional<QString> &, double) { ++calls; });
        // Lets the queued start run, so that the manager dies at 100 ms with a live pinger whose
        // reply is due at 500.
        QCoreApplication::processEvents();
        clock.advance(100);
    }
    // Passes the moments of the reply and the time-out; the event loop run after it would deliver
    // a queued answer.
    clock.advance(3000);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
