// One call delivered to 8 listeners through the proxy, against 8 direct virtual calls.
#include "Foundation/NSObject/MultiDelegate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kListeners = 8;

class Probe
{
public:
    virtual ~Probe() = default;
    virtual void tick(int value) = 0;
};

// A listener with almost no work of its own, so the time measured is that of the delivery. Adding
// to sum gives tick() an effect that the compiler has to keep.
class Counter : public Probe
{
public:
    void tick(int value) override { sum += value; }
    long long sum = 0;
    WJ::ListenerToken token;
};

struct Fixture
{
    Fixture()
    {
        for (auto &listener : listeners) {
            listener = std::make_unique<Counter>();
            // Each listener brings its own token, which lives exactly as long as the listener.
            proxy.addDelegate(listener.get(), listener->token);
        }
        // The direct array points to the same objects as the proxy, so both benchmarks call the
        // same function on the same memory.
        for (int i = 0; i < kListeners; ++i)
            direct[i] = listeners[i].get();
    }
    // Declared before the proxy and therefore destroyed after it, so the proxy does not outlive
    // the listeners registered with it.
    std::array<std::unique_ptr<Counter>, kListeners> listeners;
    std::array<Probe *, kListeners> direct{};
    WJ::MultiDelegate<Probe> proxy;
};

Fixture &fixture()
{
    // Built on the first call and shared by both benchmarks. The sums keep growing from one to the
    // other, which is harmless as nothing reads them.
    static Fixture f;
    return f;
}

void BM_DirectVirtualCalls(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        for (Probe *listener : f.direct) {
            // Hides the pointer's origin from the compiler, which could otherwise work out the
            // concrete type and replace the virtual call with an inlined addition.
            benchmark::DoNotOptimize(listener);
            listener->tick(1);
        }
        // Makes the compiler treat the sums as read here, so it cannot merge the additions of
        // several iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectVirtualCalls);

void BM_ProxyDelivery(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        f.proxy.invoke(&Probe::tick, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProxyDelivery);

// Prints the ratio of the two runs measured above in this process.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The two benchmarks can arrive in separate calls, so their times are kept in members
            // until Finalize(). Both use the default time unit and can be divided directly.
            if (run.run_name.function_name == "BM_DirectVirtualCalls")
                m_direct = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "BM_ProxyDelivery")
                m_proxy = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // If a filter left one of the benchmarks out, its time is still 0 and no ratio is printed.
        // Times of 36 ns and 12 ns print 3.00x.
        if (m_direct > 0 && m_proxy > 0)
            std::printf("ratio proxy/direct for %d listeners: %.2fx (goal: at most 4x)\n", kListeners,
                        m_proxy / m_direct);
    }

private:
    double m_direct = 0;
    double m_proxy = 0;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
