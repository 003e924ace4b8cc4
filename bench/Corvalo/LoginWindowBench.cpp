// From process start to the login window shown (the client's --startup-check shows the first login
// window, runs the launch and quits), as a ratio to a bare program that links the same Qt modules and
// shows one empty window, started the same way in the same run (goal: at most 1.3x).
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

void LoginWindowAgainstBareWindow(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), home.path());
    environment.insert(QStringLiteral("CORVALO_URL_SOCKET"), home.filePath(QStringLiteral("url-socket")));
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += secondsToRun(QStringLiteral(BARE_WINDOW_PROGRAM), {}, environment);
        candidate +=
            secondsToRun(QStringLiteral(CORVALO_PROGRAM), {QStringLiteral("--startup-check")}, environment);
    }
    state.counters["ratio_to_bare_window"] = candidate / baseline;
}
BENCHMARK(LoginWindowAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
