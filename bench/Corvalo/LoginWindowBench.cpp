// From process start to the login window shown, as a ratio to a bare program that links the same Qt
// modules as the client and shows one empty window, started the same way in alternating runs (goal: at
// most 1.3x). Medians of the runs.
//
// On an X display (run under Xvfb) "shown" is the moment the X server maps the program's first
// top-level window, seen through the root window's structure events. Without a display both programs
// run to their end on the offscreen platform (the client's --startup-check quits once launched).
#include "BenchMedian.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Watches the root window for newly mapped top-level windows.
class MapWatch
{
public:
    MapWatch()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_usable = true;
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    bool usable() const { return m_usable; }

    // Waits for the next top-level window to be mapped; the time it was seen.
    Clock::time_point nextMap()
    {
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped)
                return Clock::now();
        }
        return Clock::now();
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_usable = false;
};

double secondsToWindow(MapWatch *watch, const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    const auto start = Clock::now();
    process.start(program, arguments);
    if (!watch) {
        process.waitForFinished(60000);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    const auto shown = watch->nextMap();
    process.waitForFinished(60000);
    return std::chrono::duration<double>(shown - start).count();
}

void LoginWindowAgainstBareWindow(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    MapWatch watch;
    if (!watch.usable())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char *name : {"XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(name), home.path());
    environment.insert(QStringLiteral("CORVALO_URL_SOCKET"), home.filePath(QStringLiteral("url-socket")));
    MapWatch *seen = watch.usable() ? &watch : nullptr;
    std::vector<double> baseline;
    std::vector<double> candidate;
    for (auto _ : state) {
        baseline.push_back(secondsToWindow(seen, QStringLiteral(BARE_WINDOW_PROGRAM), {}, environment));
        candidate.push_back(secondsToWindow(seen, QStringLiteral(CORVALO_PROGRAM),
                                            {QStringLiteral("--startup-check")}, environment));
    }
    CorvaloBench::reportMedianRatio(state, baseline, candidate, "ratio_to_bare_window", 1.3);
    state.SetLabel(seen ? "to the first window mapped" : "whole run, offscreen");
}
BENCHMARK(LoginWindowAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
