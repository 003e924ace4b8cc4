// The messaging link against baselines measured in the same run:
// - decoding and dispatching 100,000 classroom commands from a loopback stream to one listener,
//   against parsing the same bodies alone with QJsonDocument (goal: at most 1.5x); both are measured
//   as processor time of the thread doing the work, in alternating rounds, and the ratio is the median
//   of the rounds' ratios, so that a busy machine does not skew it;
// - the time from a server restart to the link's new connection, with the real timings (goal: at
//   most 3.5 s), against the 3-second reconnect delay itself.
#include "BenchMedian.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "MessagingServer.h"
#include "SchoolFrames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include <pthread.h>
#include <sched.h>
#include <time.h>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCommands = 100'000;
constexpr int kRounds = 10;

class CountingListener : public IMManagerDelegate
{
public:
    void joinChannel(const QJsonObject &) override
    {
        pthread_getcpuclockid(pthread_self(), &linkClock);
        ++joins;
    }
    void universalCommandModel(const std::shared_ptr<QVCommandModel> &model) override
    {
        benchmark::DoNotOptimize(model->notifyType);
        ++commands;
    }
    std::atomic<int> joins{0};
    std::atomic<int> commands{0};
    clockid_t linkClock{}; // the link thread's processor clock, set at the join
    WJ::ListenerToken token;
};

double cpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
    return true;
}

QByteArray commandBody(int i)
{
    const QJsonObject data{
        {QStringLiteral("cmd"), 101},
        {QStringLiteral("from"), QStringLiteral("9000000000001")},
        {QStringLiteral("to"), QStringLiteral("1234567890123")},
        {QStringLiteral("target"), QStringLiteral("1234567890123")},
        {QStringLiteral("groupId"), QStringLiteral("8801")},
        {QStringLiteral("notifyType"), 1 + i % 30},
        {QStringLiteral("createTime"), QString::number(1700000000000LL + i)},
        {QStringLiteral("extras"),
         QJsonObject{{QStringLiteral("type"), 1}, {QStringLiteral("targetName"), QStringLiteral("小明")}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("command"), 101}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

QVLinkEnvironment environment(const QString &address)
{
    QVLinkEnvironment environment;
    environment.endpoint = [address] {
        return std::optional<QVLinkEndpoint>(QVLinkEndpoint{address, IMManager::kPort});
    };
    environment.profile = [] {
        QVLinkProfile p;
        p.openID = QStringLiteral("1234567890123");
        p.channelID = QStringLiteral("8801");
        p.userToken = QStringLiteral("bench");
        return p;
    };
    return environment;
}

// Keeps the calling thread, and the threads it starts, on the processor it runs on until destroyed:
// the bare parse and the link thread then share one core and whatever else runs on it.
class OneProcessor
{
public:
    OneProcessor()
    {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneProcessor() { sched_setaffinity(0, sizeof m_before, &m_before); }

private:
    cpu_set_t m_before{};
};

void CommandDispatchAgainstJsonParsing(benchmark::State &state)
{
    const OneProcessor processor;
    QVTimings fast;
    fast.loginDelay = 1ms;
    fast.heartbeatTick = 1000ms;
    QVTimings::replace(fast);
    const QString address = QStringLiteral("127.77.0.1");
    school::MessagingServer server(address);
    if (!server.start()) {
        state.SkipWithError("cannot listen");
        return;
    }
    IMManager link(environment(address));
    CountingListener listener;
    link.addMultiDelegate(&listener, listener.token);
    link.socketConnectHost();
    if (!waitUntil([&] { return listener.joins == 1; }, 5000ms)) {
        state.SkipWithError("no join");
        return;
    }
    // The commands go in rounds, each parsed bare and then dispatched, so that both sides of a round
    // see the same machine; the medians of the rounds keep a busy moment from deciding the ratio.
    QList<QList<QByteArray>> bodies(kRounds);
    QList<QByteArray> streams(kRounds);
    for (int i = 0; i < kCommands; ++i) {
        const int round = i % kRounds;
        bodies[round].append(commandBody(i));
        streams[round] += school::encodeFrame(101, bodies[round].last());
    }

    std::vector<double> baseline;
    std::vector<double> candidate;
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            for (const QByteArray &body : bodies[round]) {
                const QJsonDocument document = QJsonDocument::fromJson(body);
                benchmark::DoNotOptimize(document.object().value(QStringLiteral("command")));
            }
            baseline.push_back(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);

            const int expected = listener.commands + int(bodies[round].size());
            const double linkStart = cpuSeconds(listener.linkClock);
            server.sendRawToUser(QStringLiteral("1234567890123"), streams[round]);
            const auto deadline = Clock::now() + 60s;
            while (listener.commands < expected && Clock::now() < deadline)
                std::this_thread::sleep_for(100us);
            if (listener.commands < expected) {
                state.SkipWithError("the link does not deliver every command");
                return;
            }
            candidate.push_back(cpuSeconds(listener.linkClock) - linkStart);
            ratios.push_back(candidate.back() / baseline.back());
        }
    }
    state.counters["json_parsing_ms"] = CorvaloBench::median(baseline) * kRounds * 1000;
    state.counters["dispatch_ms"] = CorvaloBench::median(candidate) * kRounds * 1000;
    state.counters["ratio_to_json_parsing"] = CorvaloBench::median(ratios);
    state.counters["goal"] = 1.5;
    link.executeDisconnectServer();
    QVTimings::reset();
}
BENCHMARK(CommandDispatchAgainstJsonParsing)->Unit(benchmark::kMillisecond)->Iterations(5);

void ReconnectAfterServerRestart(benchmark::State &state)
{
    QVTimings::reset();
    const QString address = QStringLiteral("127.77.0.2");
    school::MessagingServer server(address);
    if (!server.start()) {
        state.SkipWithError("cannot listen");
        return;
    }
    IMManager link(environment(address));
    CountingListener listener;
    link.addMultiDelegate(&listener, listener.token);
    link.socketConnectHost();
    if (!waitUntil([&] { return listener.joins == 1; }, 5000ms)) {
        state.SkipWithError("no join");
        return;
    }
    double seconds = 0;
    int restarts = 0;
    for (auto _ : state) {
        const int joins = listener.joins;
        const int accepted = server.acceptedConnections();
        const auto start = Clock::now();
        server.restart();
        if (!waitUntil([&] { return server.acceptedConnections() == accepted + 1; }, 10000ms)) {
            state.SkipWithError("no connection after the restart");
            return;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++restarts;
        waitUntil([&] { return listener.joins == joins + 1; }, 5000ms);
    }
    const double mean = seconds / restarts;
    state.counters["reconnect_seconds"] = mean;
    state.counters["ratio_to_reconnect_delay"] =
        mean / std::chrono::duration<double>(QVTimings::current().reconnectDelay).count();
    link.executeDisconnectServer();
}
BENCHMARK(ReconnectAfterServerRestart)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
