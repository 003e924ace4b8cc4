// Cold start of the Corvalo program to its event loop, as a ratio to a bare QApplication showing one
// QWidget in a program that links every library from outside this build that the client links, started
// the same way in alternating runs (goal: at most 1.3x). Medians of the runs.
#include "BenchMedian.h"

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

void ColdStartAgainstBareProgram(benchmark::State &state)
{
    QTemporaryDir stateHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), stateHome.path());
    environment.insert(QStringLiteral("CORVALO_URL_SOCKET"),
                       stateHome.filePath(QStringLiteral("url-socket")));
    std::vector<double> baseline;
    std::vector<double> candidate;
    for (auto _ : state) {
        baseline.push_back(secondsToRun(QStringLiteral(BARE_QT_PROGRAM), {}, environment));
        candidate.push_back(
            secondsToRun(QStringLiteral(CORVALO_PROGRAM), {QStringLiteral("--startup-check")}, environment));
    }
    CorvaloBench::reportMedianRatio(state, baseline, candidate, "ratio_to_bare_program", 1.3);
}
BENCHMARK(ColdStartAgainstBareProgram)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
