// Log statements against baselines measured in the same run:
// - a statement whose flag is off against an empty loop iteration (goal: at most 2x);
// - enabled statements through QVLog against the plain spdlog async logger writing the same lines to the
//   same kind of sink (goal: a throughput ratio of at least 0.8).
#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"

#include <QTemporaryDir>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Body is a template parameter so that the compiler can inline the lambda. A call through
// std::function would add an indirect call to each iteration and hide costs as small as a disabled
// statement. The loop's own overhead falls on both sides alike.
template<typename Body> double secondsFor(int count, Body body)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        body(i);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void DisabledStatementAgainstEmptyLoop(benchmark::State &state)
{
    QVLog::logLevelWarning();
    constexpr int count = 1'000'000;
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        // DoNotOptimize makes i count as used. Without it the compiler could delete the loop and
        // leave a baseline near zero, which would make the ratio meaningless.
        baseline += secondsFor(count, [](int i) { benchmark::DoNotOptimize(i); });
        candidate += secondsFor(count, [](int i) {
            benchmark::DoNotOptimize(i);
            QVLogDebug("value {}", i);
        });
    }
    // Both times are summed over all iterations before dividing, so 3 ms against 2 ms gives 1.5.
    state.counters["ratio_to_empty_loop"] = candidate / baseline;
    QVLog::logLevelOff();
}
BENCHMARK(DisabledStatementAgainstEmptyLoop)->Unit(benchmark::kMillisecond);

std::shared_ptr<QVFileLogger> fileSink(const QTemporaryDir &dir)
{
    auto sink = std::make_shared<QVFileLogger>(QVFileManagerDefault(dir.path()));
    // The limit is 1 TiB, far beyond what these lines fill, so reaching a size limit does not
    // disturb the timing. The cast matters: shifting a plain int by 40 is undefined.
    sink->setMaximumFileSize(std::uint64_t(1) << 40);
    return sink;
}

void AsyncThroughputAgainstPlainSpdlog(benchmark::State &state)
{
    constexpr int count = 200'000;
    // The directories are declared before the sinks and the pool, so on return the plain logger,
    // its worker thread and its sink go before the directory they write to is deleted.
    QTemporaryDir baselineDir;
    QTemporaryDir candidateDir;

    auto baselineSink = fileSink(baselineDir);
    baselineSink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%l %m-%d %H:%M:%S:%e: %v"));
    // A queue of 8192 messages with one worker thread. Under the block policy the caller waits
    // when the queue is full, so the baseline drops no line.
    auto pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
    auto plain = std::make_shared<spdlog::async_logger>("plain", baselineSink, pool,
                                                        spdlog::async_overflow_policy::block);

    auto candidateSink = fileSink(candidateDir);
    candidateSink->set_formatter(std::make_unique<QVLogFormatter>());
    QVLog::addLogger(candidateSink);
    QVLog::logLevelAll();

    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += secondsFor(count, [&](int i) { plain->info("line {} of the lesson", i); });
        plain->flush();
        // An async logger's flush is itself a queued message, so the loop waits until the worker
        // has taken it and the lines before it. Otherwise the backlog would compete with the
        // candidate for processor time.
        while (pool->queue_size() > 0)
            std::this_thread::yield();
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            QVLogInfo("line {} of the lesson", i);
        QVLog::flush();
        candidate += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Throughput is the inverse of time, so the baseline goes on top: 0.4 s against 0.5 s gives
    // 0.8.
    state.counters["throughput_ratio_to_spdlog"] = baseline / candidate;
    QVLog::logLevelOff();
    // The registered sink writes into candidateDir, which is deleted on return, so it must not
    // stay registered.
    QVLog::removeAllLoggers();
}
BENCHMARK(AsyncThroughputAgainstPlainSpdlog)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
