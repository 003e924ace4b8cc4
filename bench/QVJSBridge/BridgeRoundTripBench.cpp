// Round trips through the bridge (page call, native answer) against bare script round trips in the
// same page and the same run.
#include "WKJSBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int roundTrips = 1000;

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

const QString page = uR"(<!DOCTYPE html><html><head><script>
var bridge = null;
setupQVJSBridge(function (b) { bridge = b; b.call('ready'); });
function roundTrips(left) {
    if (left === 0) { bridge.call('done'); return; }
    bridge.call('echo', left, function (answer) { roundTrips(answer - 1); });
}
</script></head><body></body></html>)"_s;

void chainRunJavaScript(QWebEnginePage *page, int left, int *finished)
{
    if (left == 0) {
        *finished = 1;
        return;
    }
    page->runJavaScript(u"1"_s, QWebEngineScript::MainWorld,
                        [page, left, finished](const QVariant &) { chainRunJavaScript(page, left - 1, finished); });
}

void BM_BridgeRoundTripsToRunJavaScript(benchmark::State &state)
{
    QWebEngineView view;
    QWebEnginePage *webPage = view.page();
    webPage->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    webPage->scripts().insert(SteupBridge_UserScript());
    const std::unique_ptr<WKJSBridge> bridge = WKJSBridge::bridgeForWebView(&view);
    bool ready = false;
    bool done = false;
    bridge->registerHandler(u"ready"_s, [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) { ready = true; });
    bridge->registerHandler(u"done"_s, [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) { done = true; });
    bridge->registerHandler(u"echo"_s, [](const std::optional<QJsonValue> &data, const QVJBResponseCallback &answer) {
        answer(data);
    });
    webPage->setHtml(page);
    if (!waitFor([&] { return ready; })) {
        state.SkipWithError("the page never got its bridge");
        return;
    }

    double baselineMs = 0;
    double bridgeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        int finished = 0;
        timer.start();
        chainRunJavaScript(webPage, roundTrips, &finished);
        waitFor([&] { return finished == 1; });
        baselineMs += timer.nsecsElapsed() / 1e6;

        done = false;
        timer.restart();
        webPage->runJavaScript(u"roundTrips(%1)"_s.arg(roundTrips));
        if (!waitFor([&] { return done; })) {
            state.SkipWithError("the round trips did not finish");
            return;
        }
        bridgeMs += timer.nsecsElapsed() / 1e6;
    }
    const double runs = double(state.iterations());
    state.counters["runJavaScript_ms"] = baselineMs / runs;
    state.counters["bridge_ms"] = bridgeMs / runs;
    state.counters["ratio"] = bridgeMs / baselineMs;
}

BENCHMARK(BM_BridgeRoundTripsToRunJavaScript)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine refuses to start its sandbox as root.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
