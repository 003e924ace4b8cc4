// Cold start of the Corvalo program to its event loop, as a ratio to a bare QApplication with one QWidget
// started the same way in the same run (goal: at most 1.5x).
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double secondsToRun(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    process.waitForFinished(60000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ColdStartAgainstBareQt(benchmark::State &state)
{
    QTemporaryDir stateHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), stateHome.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), stateHome.path());
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += secondsToRun(QStringLiteral(BARE_QT_PROGRAM), {}, environment);
        candidate +=
            secondsToRun(QStringLiteral(CORVALO_PROGRAM), {QStringLiteral("--startup-check")}, environment);
    }
    state.counters["ratio_to_bare_qt"] = candidate / baseline;
}
BENCHMARK(ColdStartAgainstBareQt)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
