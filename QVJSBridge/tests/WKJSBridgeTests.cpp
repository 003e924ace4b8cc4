/*
 * Runs the bridge in a real web engine page loaded from a loopback server. Most tests follow one
 * pattern: register native handlers, load a page whose script sets the bridge up, wait for a
 * message that shows the page is ready, then exchange calls. Both sides answer asynchronously, so
 * results are collected in locals and read only after waitFor() has seen them arrive. Covered are
 * the order of messages, their content, signal navigations, repeated injection, the fallback to
 * page functions and failed fetches.
 */
#include "ConsoleCapture.h"
#include "WebEngineSupport.h"

#include "QVJBPageScripts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QWebEngineNavigationRequest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Data = std::optional<QJsonValue>;

// Records the handler's data, in order of arrival.
struct Inbox
{
    // The returned handler captures this, so the Inbox must stay alive and in place while messages
    // can arrive. It never responds, and it stores missing data as a text of its own, which keeps
    // it apart from null.
    QVJBHandler handler()
    {
        return [this](const Data &data, const QVJBResponseCallback &) {
            items.append(data.value_or(u"<nothing>"_s));
        };
    }
    QList<QJsonValue> items;
};

TEST(WKJSBridge, PageCallsANativeHandlerAndGetsItsAnswer)
{
    BridgedPage bridged;
    Inbox results;
    // A starting value that the page never sends, so the check for null below also proves that the
    // handler ran.
    Data noData = QJsonValue(u"unset"_s);
    // The page sends 2 and 3, gets 5 in its callback and passes that on to result, so the sum
    // crosses the bridge twice before it is checked.
    bridged.bridge->registerHandler(u"add"_s, [](const Data &data, const QVJBResponseCallback &respond) {
        const QJsonObject terms = data->toObject();
        respond(terms.value(u"a"_s).toInt() + terms.value(u"b"_s).toInt());
    });
    bridged.bridge->registerHandler(u"noData"_s, [&](const Data &data, const QVJBResponseCallback &respond) {
        noData = data;
        respond(u"ok"_s);
    });
    bridged.bridge->registerHandler(u"result"_s, results.handler());
    BridgeScriptCounter bridgeScript(*bridged.bridge);
    // The callback id is read from the logged messages below, so logging has to be on before the
    // page sends its first one.
    WKJSBridge::enableLogging();
    ConsoleCapture console;
    // Lower bound for the time inside the callback id, so it is taken before the page starts to
    // load.
    const qint64 loadedAt = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(bridged.load(uR"(
        setupQVJSBridge(function (bridge) {
            bridge.call('add', { a: 2, b: 3 }, function (sum) { bridge.call('result', sum); });
            bridge.call('noData', function (answer) { bridge.call('result', answer); });
        });)"_s));

    ASSERT_TRUE(waitFor([&] { return results.items.size() == 2; }))
        << bridged.page->consoleLines.join(u'\n').toStdString();
    EXPECT_EQ(results.items, (QList<QJsonValue>{5, u"ok"_s}));
    EXPECT_EQ(noData, QJsonValue()) << "a name and a function send null data";
    // The set-up script and the page each asked for the bridge: one request reached the native side.
    EXPECT_EQ(bridgeScript.runs, 1);
    // This test makes no native call with a callback, so handling the page's messages must not
    // leave an entry behind.
    EXPECT_TRUE(bridged.bridge->base()->responseCallbacks().isEmpty());

    // The page's first callback id is "cb_1_" and the time in milliseconds.
    const QRegularExpression firstId(uR"re("callbackId": "cb_1_(\d+)")re"_s);
    const QString received = console.infos().filter(u"QVJB RCVD"_s).join(u'\n');
    const QRegularExpressionMatch match = firstId.match(received);
    ASSERT_TRUE(match.hasMatch()) << received.toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), loadedAt);
    EXPECT_LE(match.captured(1).toLongLong(), QDateTime::currentMSecsSinceEpoch());
}

TEST(WKJSBridge, NativeCallsBeforeTheBridgeScriptArriveRightAfterItInOrder)
{
    BridgedPage bridged;
    QList<Data> answers;
    // Nothing is loaded yet, so both calls wait on the native side until the bridge script is in
    // the page.
    bridged.bridge->callHandler(u"collect"_s, u"first"_s);
    // Only this call passes a callback. The page finds no respond function for the other two, so
    // exactly one answer is expected.
    bridged.bridge->callHandler(u"collect"_s, u"second"_s,
                                [&](const Data &answer) { answers.append(answer); });
    bridged.bridge->registerHandler(u"ready"_s, [&](const Data &, const QVJBResponseCallback &) {
        // Made once the page is talking, so this call is no longer held back, yet it must not
        // overtake the two that were.
        bridged.bridge->callHandler(u"collect"_s, u"third"_s);
    });
    ASSERT_TRUE(bridged.load(uR"(
        window.got = [];
        setupQVJSBridge(function (bridge) {
            bridge.register('collect', function (data, respond) {
                got.push(data);
                if (respond) { respond('answer to ' + data); }
            });
            bridge.call('ready');
        });)"_s));

    ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"got.length"_s).toInt() == 3; }));
    EXPECT_EQ(bridged.evaluate(u"got.join()"_s).toString(), u"first,second,third"_s);
    // The answer travels back separately from the page's own array, so it needs a wait of its own.
    ASSERT_TRUE(waitFor([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.first(), QJsonValue(u"answer to second"_s));
}

// Decides ordinary navigations: refuses addresses with "refused" in them, leaves the rest to the bridge.
class RefusingDelegate : public WKNavigationDelegate
{
public:
    bool decidePolicyForNavigationAction(QWebEnginePage *, QWebEngineNavigationRequest &request) override
    {
        // Recorded before the decision, so refused addresses are listed as well.
        seen.append(request.url());
        if (!request.url().path().contains(u"refused"_s))
            return false;
        // The request is settled here, and the true below reports that, so the bridge leaves it
        // alone.
        request.reject();
        return true;
    }
    void didFinishNavigation(QWebEnginePage *, const QWebEngineLoadingInfo &) override { ++finished; }

    QList<QUrl> seen;
    int finished = 0;
};

TEST(WKJSBridge, SignalNavigationsLoadNothingWhileOrdinaryOnesGoTheirWay)
{
    BridgedPage bridged;
    // All three pages exist on the server, so a path that is never requested means its navigation
    // was stopped, not that the page was missing.
    bridged.server.serve(u"/ordinary.html"_s, u"<p>ordinary</p>"_s);
    bridged.server.serve(u"/refused.html"_s, u"<p>refused</p>"_s);
    bridged.server.serve(u"/decided.html"_s, u"<p>decided</p>"_s);
    bridged.bridge->registerHandler(u"ready"_s, [](const Data &, const QVJBResponseCallback &) {});
    ASSERT_TRUE(bridged.load(uR"(
        function frameTo(address) {
            var frame = document.createElement('iframe');
            frame.src = address;
            document.body.appendChild(frame);
            return frame;
        }
        function blank(frame) {
            return frame.contentWindow.location.href === 'about:blank' && frame.contentDocument.body.innerHTML === '';
        })"_s));

    // Without a forward target an ordinary page loads.
    bridged.evaluate(u"frameTo('/ordinary.html')"_s);
    ASSERT_TRUE(waitFor([&] { return bridged.server.requestedPaths().contains(u"/ordinary.html"_s); }));

    // Signal addresses are cancelled and leave their frames empty; the page's own frames are decided
    // by the forward target when it answers.
    RefusingDelegate target;
    bridged.bridge->setWebViewDelegate(&target);
    // Setting the bridge up may already have sent signals, so the check below looks for exactly
    // two more than this.
    const qsizetype signalsBefore = bridged.signalHosts().size();
    // The second signal is written in capitals. Host names are lowercased when an address is
    // parsed, so it must be recognised all the same.
    bridged.evaluate(uR"(
        window.signalFrames = [frameTo('https://__qvjb_queue_message__'), frameTo('https://__BRIDGE_LOADED__/')];
        frameTo('/refused.html');
        frameTo('/decided.html');)"_s);
    // The decided frame is made after the refused one, so waiting for its request gives a wrongly
    // allowed request for the refused page time to show up.
    ASSERT_TRUE(waitFor([&] { return bridged.server.requestedPaths().contains(u"/decided.html"_s); }));
    ASSERT_TRUE(waitFor([&] { return bridged.signalHosts().size() == signalsBefore + 2; }));
    EXPECT_TRUE(bridged.evaluate(u"blank(signalFrames[0]) && blank(signalFrames[1])"_s).toBool());
    EXPECT_FALSE(bridged.server.requestedPaths().contains(u"/refused.html"_s));
    QStringList seenPaths;
    for (const QUrl &url : std::as_const(target.seen)) {
        EXPECT_FALSE(WebJSBridgeBase::isQVJSBridgeURL(url)) << "signals never reach the forward target";
        seenPaths.append(url.path());
    }
    EXPECT_TRUE(seenPaths.contains(u"/refused.html"_s));
    EXPECT_TRUE(seenPaths.contains(u"/decided.html"_s));

    // The forward target follows the page's own loads too.
    bridged.page->load(bridged.server.url(u"/ordinary.html"_s));
    // The target was set after the first load had finished, so that load is not counted and this
    // one brings the number to 1.
    ASSERT_TRUE(waitFor([&] { return target.finished == 1; }));
    EXPECT_EQ(target.seen.last(), bridged.server.url(u"/ordinary.html"_s));
}

TEST(WKJSBridge, RunningTheBridgeScriptAgainChangesNothing)
{
    BridgedPage bridged;
    bool ready = false;
    bridged.bridge->registerHandler(u"ready"_s,
                                    [&](const Data &, const QVJBResponseCallback &) { ready = true; });
    ASSERT_TRUE(bridged.load(uR"(
        window.got = [];
        setupQVJSBridge(function (bridge) {
            bridge.register('collect', function (data) { got.push(data); });
            window.firstBridge = bridge;
            window.firstOnError = window.onerror;
            bridge.call('ready');
        });)"_s));
    ASSERT_TRUE(waitFor([&] { return ready; }));
    // Joins the number of iframes with two comparisons against the objects saved at set-up. A
    // second bridge object, a replaced error handler or an extra hidden frame would change this
    // text.
    const QString state = u"[document.querySelectorAll('iframe').length, jsBridge === firstBridge, "
                          u"window.onerror === firstOnError].join()"_s;
    const QString before = bridged.evaluate(state).toString();

    // The script runs twice more, once directly in the page and once through the native side. If
    // either run built a new bridge, the collect handler would be gone and the 7 sent next would
    // not reach got.
    bridged.evaluate(Bridge_JS());
    bridged.bridge->base()->injectJavascriptFile();
    bridged.bridge->callHandler(u"collect"_s, 7);

    ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"got.length"_s).toInt() == 1; }));
    EXPECT_EQ(bridged.evaluate(state).toString(), before);
    // Two equal texts would prove little if both said false, so the first state is checked too.
    EXPECT_TRUE(before.endsWith(u"true,true"_s)) << before.toStdString();
    EXPECT_EQ(bridged.evaluate(u"got[0]"_s).toInt(), 7);
}

TEST(WKJSBridge, CallsWithoutAPageHandlerRunThePageFunctionOfThatName)
{
    BridgedPage bridged;
    bool ready = false;
    Data answer;
    bridged.bridge->registerHandler(u"ready"_s,
                                    [&](const Data &, const QVJBResponseCallback &) { ready = true; });
    ASSERT_TRUE(bridged.load(uR"(
        var calls = [];
        function closeAllVideo() { calls.push('closeAllVideo/' + arguments.length); }
        function changeScene(scene) { calls.push('changeScene/' + arguments.length + ':' + scene); }
        function mute(on) { calls.push('mute/' + arguments.length + ':' + on); }
        function nextScene(scene) { return scene + 1; }
        setupQVJSBridge(function (bridge) { bridge.call('ready'); });)"_s));
    ASSERT_TRUE(waitFor([&] { return ready; }));

    // The page registers no handlers, so each name is looked up among its global functions. They
    // record arguments.length, which tells a call without data from one that carries a value.
    bridged.bridge->callHandler(u"closeAllVideo"_s);
    bridged.bridge->callHandler(u"changeScene"_s, 2);
    // 0 and false are falsy in JavaScript but still count as data and must arrive as one argument.
    // The null sent further down must arrive as no argument at all.
    bridged.bridge->callHandler(u"changeScene"_s, 0);
    bridged.bridge->callHandler(u"mute"_s, false);
    bridged.bridge->callHandler(u"changeScene"_s, QJsonValue());
    // Sent last and with a callback. Messages are handled in order, so once the answer 41 + 1 is
    // back, the calls before it have been recorded.
    bridged.bridge->callHandler(u"nextScene"_s, 41, [&](const Data &value) { answer = value; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));

    EXPECT_EQ(*answer, QJsonValue(42));
    EXPECT_EQ(bridged.evaluate(u"calls.join(' ')"_s).toString(),
              u"closeAllVideo/0 changeScene/1:2 changeScene/1:0 mute/1:false changeScene/0:undefined"_s);
}

TEST(WKJSBridge, TextArrivesUnchangedBothWays)
{
    // Holds what could break a message on its way through script text: both quotes, single and
    // double backslashes, control characters, the separators U+2028 and U+2029, a closing script
    // tag and a character that needs a surrogate pair.
    const QString text = u"single ' double \" backslash \\ \\\\ lf \n cr \r ff \f tab \t ls \u2028 ps \u2029 "
                         u"</script> 中文 😀 end"_s;
    BridgedPage bridged;
    bool ready = false;
    Inbox fromPage;
    Data answer;
    bridged.bridge->registerHandler(u"ready"_s,
                                    [&](const Data &, const QVJBResponseCallback &) { ready = true; });
    bridged.bridge->registerHandler(u"fromPage"_s, fromPage.handler());
    // This script sits inside a script element, where a whole closing tag would end it early, so
    // the expected text is put together from two halves.
    ASSERT_TRUE(bridged.load(uR"(
        var expected = 'single \' double " backslash \\ \\\\ lf \n cr \r ff \f tab \t ls \u2028 ps \u2029 </scr' +
            'ipt> \u4e2d\u6587 \ud83d\ude00 end';
        setupQVJSBridge(function (bridge) {
            bridge.register('echo', function (data, respond) {
                bridge.call('fromPage', data === expected);
                respond(data);
            });
            bridge.call('fromPage', expected);
            bridge.call('ready');
        });)"_s));
    ASSERT_TRUE(waitFor([&] { return ready; }));
    bridged.bridge->callHandler(u"echo"_s, text, [&](const Data &value) { answer = value; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));

    // The page sends its own text at set-up and the outcome of its comparison from within echo,
    // before it responds, so both items are in and in this order once the answer has come.
    ASSERT_EQ(fromPage.items.size(), 2);
    EXPECT_EQ(fromPage.items[0].toString(), text) << "page to native";
    EXPECT_EQ(fromPage.items[1], QJsonValue(true)) << "native to page";
    EXPECT_EQ(answer->toString(), text) << "native to page and back";
}

TEST(WKJSBridge, WithoutTheSafetyTimerNativeMessagesAreHandledAtOnce)
{
    BridgedPage bridged;
    Inbox acknowledged;
    bridged.bridge->registerHandler(u"ack"_s, acknowledged.handler());
    ASSERT_TRUE(bridged.load(uR"(
        window.hits = 0;
        setupQVJSBridge(function (bridge) {
            bridge.register('hit', function (data, respond) { hits++; if (respond) { respond(hits); } });
            bridge.call('ack', 'ready');
        });)"_s));
    // The scripts below use jsBridge directly, so the page must have its bridge by now.
    ASSERT_TRUE(waitFor([&] { return acknowledged.items.size() == 1; }));
    // Hands over a message and reads hits within one script, so the value tells whether the
    // handler ran before _handleMessageFromObjC returned.
    const QString handleNow =
        u"jsBridge._handleMessageFromObjC(JSON.stringify({ handlerName: 'hit' })); hits"_s;
    // The message is only postponed: its handler still runs afterwards and makes hits 1.
    EXPECT_EQ(bridged.evaluate(handleNow).toInt(), 0) << "a timer handles it later";

    bridged.bridge->disableJavscriptAlertBoxSafetyTimeout();
    Data hitsAfter;
    bridged.bridge->callHandler(u"hit"_s, {}, [&](const Data &value) { hitsAfter = value; });
    ASSERT_TRUE(waitFor([&] { return hitsAfter.has_value(); }));
    // One hit from the postponed message and one from this call. The handler adds before it
    // responds, so the answer is 2.
    EXPECT_EQ(*hitsAfter, QJsonValue(2));
    // The third hit already shows in the script that caused it, so no timer was involved.
    EXPECT_EQ(bridged.evaluate(handleNow).toInt(), 3);
}

TEST(WKJSBridge, AFailedQueueFetchWarnsAndThenFindsNoQueue)
{
    // Without the set-up script nothing in this page asks for the bridge, so the fetch finds no
    // jsBridge and fails.
    BridgedPage bridged(false);
    ASSERT_TRUE(bridged.load(u"var nothing = 0;"_s));
    // Opened after the load, so that only the lines of the flush are counted.
    ConsoleCapture console;
    bridged.bridge->WKFlushMessageQueue();
    // One flush gives two lines: first the script error, then the complaint about the result that
    // is absent because of it.
    ASSERT_TRUE(waitFor([&] { return console.warnings().size() == 2; }));
    EXPECT_TRUE(console.warnings()[0].startsWith(
        u"QVJSBridge: WARNING: Error when trying to fetch data from WKWebView: "_s));
    EXPECT_TRUE(console.warnings()[1].contains(u"no message queue text"_s));
}

TEST(WKJSBridge, ABusyPageKeepsSignalling)
{
    // The engine stops a frame after 200 navigations in 10 seconds; the page must not stall there.
    BridgedPage bridged;
    int echoes = 0;
    Inbox done;
    bridged.bridge->registerHandler(u"echo"_s, [&](const Data &data, const QVJBResponseCallback &respond) {
        ++echoes;
        respond(data);
    });
    bridged.bridge->registerHandler(u"done"_s, done.handler());
    // Each call waits for the answer to the one before, 450, then 449 and so on to 1, so they
    // cannot be merged into batches and the page has to signal again each time. That takes it well
    // past 200 signals.
    ASSERT_TRUE(bridged.load(uR"(
        setupQVJSBridge(function (bridge) {
            (function next(left) {
                if (left === 0) { bridge.call('done', 'all'); return; }
                bridge.call('echo', left, function (answer) { next(answer - 1); });
            })(450);
        });)"_s));
    // The round trips run one after another, so this wait is given a full minute.
    ASSERT_TRUE(waitFor([&] { return done.items.size() == 1; }, 60000))
        << "stalled after " << echoes << " calls";
    // done is sent only when the count reaches 0, so each number from 450 to 1 must have been
    // echoed exactly once.
    EXPECT_EQ(echoes, 450);
}

} // namespace
