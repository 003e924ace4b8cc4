// Round trips through the bridge (page call through its message channel, native answer) against bare
// script round trips in the same page and the same run (goal: at most 3x).
#include "WKJSBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Both sides make this many trips per iteration, so the reported milliseconds are per thousand
// trips, not per trip.
constexpr int roundTrips = 1000;
constexpr double goalRatio = 3;

// The trips run strictly one after another: echo sends 1000, the answer 1000 becomes 999, and so
// on until 0 sends done. That makes 1000 echo calls plus one closing call, which is timed too.
const QString page = uR"(<!DOCTYPE html><html><head><script>
var bridge = null;
setupQVJSBridge(function (b) { bridge = b; b.call('ready'); });
function roundTrips(left) {
    if (left === 0) { bridge.call('done'); return; }
    bridge.call('echo', left, function (answer) { roundTrips(answer - 1); });
}
</script></head><body></body></html>)"_s;

// Runs the loop until something quits it; false when a minute passes first.
bool runUntilQuit(QEventLoop &loop)
{
    bool timedOut = false;
    // The loop is the timer's context object, so destroying the loop cancels a pending timeout and
    // the captured references are not used after this function's caller has moved on.
    QTimer::singleShot(60000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    loop.exec();
    return !timedOut;
}

// Each script is started from the previous one's result callback, so only one is in flight at a
// time, as in the page's own chain. The loop must stay alive until the count reaches 0, where it
// is quit.
void chainRunJavaScript(QWebEnginePage *webPage, int left, QEventLoop *loop)
{
    if (left == 0) {
        loop->quit();
        return;
    }
    webPage->runJavaScript(u"1"_s, QWebEngineScript::MainWorld, [webPage, left, loop](const QVariant &) {
        chainRunJavaScript(webPage, left - 1, loop);
    });
}

void BM_BridgeRoundTripsToRunJavaScript(benchmark::State &state)
{
    QWebEngineView view;
    QWebEnginePage *webPage = view.page();
    webPage->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    // Inserted before setHtml, since the page's inline script calls setupQVJSBridge while the head
    // is still being parsed.
    webPage->scripts().insert(SteupBridge_UserScript());
    const std::unique_ptr<WKJSBridge> bridge = WKJSBridge::bridgeForWebView(&view);
    // The handlers are registered once but each wait has its own loop, so they reach the current
    // one through this pointer. Set it before starting anything that makes the page call ready or
    // done.
    QEventLoop *running = nullptr;
    const QVJBHandler quit = [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) {
        if (running)
            running->quit();
    };
    bridge->registerHandler(u"ready"_s, quit);
    bridge->registerHandler(u"done"_s, quit);
    // The data goes back unchanged because the page counts down from the answer.
    bridge->registerHandler(u"echo"_s, [](const std::optional<QJsonValue> &data,
                                          const QVJBResponseCallback &answer) { answer(data); });
    // The page's calls must travel through the channel: a queue signal navigation means they did not.
    int frameSignals = 0;
    QObject::connect(webPage, &QWebEnginePage::navigationRequested, webPage,
                     [&](QWebEngineNavigationRequest &request) {
                         if (WebJSBridgeBase::isQueueMessageURL(request.url()))
                             ++frameSignals;
                     });
    {
        QEventLoop loop;
        running = &loop;
        webPage->setHtml(page);
        if (!runUntilQuit(loop)) {
            state.SkipWithError("the page never got its bridge");
            return;
        }
    }

    double baselineMs = 0;
    double bridgeMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        {
            QEventLoop loop;
            timer.start();
            chainRunJavaScript(webPage, roundTrips, &loop);
            runUntilQuit(loop);
            baselineMs += timer.nsecsElapsed() / 1e6;
        }
        {
            QEventLoop loop;
            running = &loop;
            timer.restart();
            // This only starts the chain; the wait ends when the page calls done.
            webPage->runJavaScript(u"roundTrips(%1)"_s.arg(roundTrips));
            if (!runUntilQuit(loop)) {
                state.SkipWithError("the round trips did not finish");
                return;
            }
            bridgeMs += timer.nsecsElapsed() / 1e6;
        }
        if (frameSignals > 0) {
            state.SkipWithError("the page signalled with navigations instead of its message channel");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["runJavaScript_ms"] = baselineMs / runs;
    state.counters["bridge_ms"] = bridgeMs / runs;
    // A ratio of the summed times, so longer iterations weigh more. The goal is reported beside
    // it, not enforced.
    state.counters["ratio"] = bridgeMs / baselineMs;
    state.counters["goal_ratio"] = goalRatio;
}

BENCHMARK(BM_BridgeRoundTripsToRunJavaScript)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
