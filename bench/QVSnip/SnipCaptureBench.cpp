// From startCapture to the capture panels shown on both screens of a two-screen X server, as a
// ratio to the bare work it cannot avoid: QScreen::grabWindow of each screen plus one full-screen
// widget shown per screen (goal: at most 1.5x).
#include "SnipManager.h"
#include "SnipWindowController.h"
#include "SnipXServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Until every window is exposed by the X server.
void waitExposed(const std::vector<QWidget *> &widgets)
{
    // Callers pass widgets that are already shown, because there is no time limit here. An empty
    // list returns on the first pass.
    for (;;) {
        bool all = true;
        // windowHandle() is null until the widget has a native window, so it is tested before
        // isExposed().
        for (QWidget *widget : widgets)
            all = all && widget->windowHandle() && widget->windowHandle()->isExposed();
        if (all)
            return;
        // Exposure reaches Qt as an event. Unless events are processed here, isExposed() would not
        // change.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// Lets the previous round's windows go before the next one is timed.
void drain()
{
    // Several passes, because handling one batch of events can post further deletions or bring
    // more events from the X server.
    for (int i = 0; i < 5; ++i) {
        // processEvents leaves deleteLater() requests pending when no event loop is running, so
        // they are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

double bareRound()
{
    const auto start = Clock::now();
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<QWidget *> shown;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Window id 0 means the whole screen, with coordinates relative to that screen. That is
        // why x and y are 0 for the second screen too, while the widget below needs the full
        // geometry with its offset.
        QImage picture = screen->grabWindow(0, 0, 0, g.width(), g.height()).toImage();
        benchmark::DoNotOptimize(picture.constBits());
        // Bypassing the window manager keeps its placement and decoration out of the baseline.
        auto window =
            std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                   Qt::X11BypassWindowManagerHint);
        window->setGeometry(g);
        window->show();
        // The raw pointer is taken before the move, which leaves window null. The widget itself
        // stays at the same address when the vector grows.
        shown.push_back(window.get());
        windows.push_back(std::move(window));
    }
    waitExposed(shown);
    // The time is read before the windows are destroyed, so teardown and draining are not counted.
    // captureRound does the same.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    windows.clear();
    drain();
    return seconds;
}

double captureRound()
{
    QVSnip::SnipManager *manager = QVSnip::SnipManager::sharedInstance();
    const auto start = Clock::now();
    manager->startCapture();
    std::vector<QWidget *> shown;
    // The controllers are read after startCapture, inside the timed part, and their windows are
    // then waited for exactly as in bareRound.
    for (QVSnip::SnipWindowController *controller : manager->windowControllerArray())
        shown.push_back(controller->window());
    waitExposed(shown);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Ends the capture with a null image, so that the next round starts a new one instead of
    // meeting the panels of this round.
    manager->endCapture(QImage());
    drain();
    return seconds;
}

void StartCaptureAgainstBareGrabAndShow(benchmark::State &state)
{
    if (QGuiApplication::screens().size() != 2) {
        state.SkipWithError("the X server does not show two screens");
        return;
    }
    // One untimed round of each kind takes the first-use costs, which would otherwise weigh on the
    // first measured iteration.
    bareRound();
    captureRound();
    double baseline = 0;
    double candidate = 0;
    for (auto _ : state) {
        baseline += bareRound();
        candidate += captureRound();
    }
    state.counters["ratio_to_bare_grab_and_show"] = candidate / baseline;
    // The sums are in seconds over all iterations: 2.4 s over 20 iterations gives 120 ms.
    state.counters["capture_ms"] = 1000 * candidate / double(state.iterations());
    state.counters["bare_ms"] = 1000 * baseline / double(state.iterations());
}
BENCHMARK(StartCaptureAgainstBareGrabAndShow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Declared before the application, so the X server object outlives the connection that Qt
    // holds to it.
    SnipXServer server;
    if (server.display().isEmpty()) {
        std::fprintf(stderr, "No two-screen X server: see QVSnip/tests/xorg-two-screens.sh\n");
        return 1;
    }
    // Both variables must be set before QApplication is constructed, since its constructor picks
    // the platform plugin and connects to the display.
    qputenv("DISPLAY", server.display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
