/*
 * Checks which way the page's messages take: the web channel that the bridge puts on the page, or
 * a navigation of a hidden frame where that channel cannot be used. BridgedPage records signal
 * navigations, so their number tells the two ways apart, while the page counts the batches meant
 * for the channel. The same cases are run for the page's first request for the bridge. The last
 * two tests release the bridge in the middle of a delivery and let a frame from another host try
 * to get in.
 */
#include "WebEngineSupport.h"

#include "QVJBPageScripts.h"

#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Data = std::optional<QJsonValue>;

// Host that the hidden frame navigates to when messages are waiting, so counting it counts the
// batches that were signalled without the channel.
const QString queueHost = u"__qvjb_queue_message__"_s;

// Answers every "echo" with its data and keeps what the page sent.
struct Echo
{
    // The handler captures this, so the object must stay in place while the bridge can still call
    // it.
    explicit Echo(WKJSBridge &bridge)
    {
        bridge.registerHandler(u"echo"_s, [this](const Data &data, const QVJBResponseCallback &respond) {
            // Missing data is kept as null here, while the response passes it on as it came.
            received.append(data.value_or(QJsonValue()));
            respond(data);
        });
    }
    QList<QJsonValue> received;
};

// Three calls in one task, their answers in window.answers, and the batches the page handed to the
// channel in window.batches.
const QString burstPage = uR"(
    window.answers = [];
    window.batches = 0;
    function countBatches() {
        document.addEventListener('qvjb:batch', function () { batches++; });
    }
    countBatches();
    setupQVJSBridge(function (bridge) {
        window.burst = function (from) {
            for (var i = from; i < from + 3; i++) {
                bridge.call('echo', i, function (answer) { answers.push(answer); });
            }
        };
        burst(1);
    });)"_s;

TEST(WKMessageChannel, PageBatchesTakeTheChannelAndTheFrameWhereThereIsNone)
{
    struct Case
    {
        const char *name;
        bool ownChannel;  // the page has a web channel before the bridge is made
        bool reopen;      // the document is reopened after the first burst
        bool expectFrame; // the second burst signals with the hidden frame
    };
    for (const Case &c : {Case{"the bridge's channel", false, false, false},
                          Case{"a page with a web channel of its own", true, false, true},
                          Case{"a reopened document", false, true, true}}) {
        SCOPED_TRACE(c.name);
        BridgedPage bridged;
        QWebChannel ownChannel;
        if (c.ownChannel) {
            // BridgedPage has already made a bridge, and that bridge has put its channel on the
            // page. It has to go first, so that the new one finds the page's own channel in place.
            bridged.bridge.reset();
            bridged.page->setWebChannel(&ownChannel);
            bridged.bridge = WKJSBridge::bridgeForWebView(&bridged.view);
        }
        Echo echo(*bridged.bridge);
        ASSERT_TRUE(bridged.load(burstPage));
        ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"answers.length"_s).toInt() == 3; }))
            << bridged.page->consoleLines.join(u'\n').toStdString();
        // With a channel of the page's own the first burst must already have used the frame. In
        // the other cases there must be no queue signal at all.
        const qsizetype firstSignals = bridged.signalHosts().count(queueHost);
        EXPECT_EQ(firstSignals > 0, c.ownChannel);
        // The event goes with batches for the channel: three calls from one task give 1, and with
        // the frame the count stays 0.
        EXPECT_EQ(bridged.evaluate(u"batches"_s).toInt(), c.ownChannel ? 0 : 1)
            << "the calls of one task travel in one batch";

        if (c.reopen) {
            // Reopening a document removes the listeners on it, so the counter has to be added
            // again. The next burst is expected to fall back to the frame.
            bridged.evaluate(u"document.open(); document.write('<p>again</p>'); document.close(); "
                             u"countBatches(); true"_s);
        }
        // Continues with 4, 5 and 6, so a lost, repeated or reordered message from either burst
        // shows in the joined text.
        bridged.evaluate(u"burst(4); true"_s);
        ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"answers.length"_s).toInt() == 6; }));
        EXPECT_EQ(bridged.evaluate(u"answers.join()"_s).toString(), u"1,2,3,4,5,6"_s);
        EXPECT_EQ(echo.received, (QList<QJsonValue>{1, 2, 3, 4, 5, 6}));
        // Only an increase counts, because the case with its own channel has signals from the
        // first burst already.
        EXPECT_EQ(bridged.signalHosts().count(queueHost) > firstSignals, c.expectFrame);
        if (c.ownChannel) {
            EXPECT_EQ(bridged.page->webChannel(), &ownChannel) << "the page's own channel stays";
        }
    }
}

TEST(WKMessageChannel, ThePageAsksForTheBridgeOverTheChannelAndWithTheFrameWhereThereIsNone)
{
    struct Case
    {
        const char *name;
        bool ownChannel;       // the page has a web channel before the bridge is made
        bool setupAfterBridge; // the set-up script runs after the channel's script
        bool expectFrame;      // the request is a hidden-frame navigation
    };
    for (const Case &c : {Case{"the bridge's channel", false, false, false},
                          Case{"the set-up script added after the bridge", false, true, false},
                          Case{"a page with a web channel of its own", true, false, true}}) {
        SCOPED_TRACE(c.name);
        // When the set-up script is to come second, it is left out here and inserted further down,
        // after the bridge has added its channel script.
        BridgedPage bridged(!c.setupAfterBridge);
        QWebChannel ownChannel;
        if (c.ownChannel) {
            bridged.bridge.reset();
            bridged.page->setWebChannel(&ownChannel);
            bridged.bridge = WKJSBridge::bridgeForWebView(&bridged.view);
        }
        if (c.setupAfterBridge)
            bridged.page->scripts().insert(SteupBridge_UserScript());
        // Hooks into the bridge it is given, so it must come after the point where the bridge may
        // have been replaced.
        BridgeScriptCounter bridgeScript(*bridged.bridge);
        // Made before the load, so it waits in the startup queue and can reach the page only once
        // the bridge script is in.
        bridged.bridge->callHandler(u"collect"_s, u"held"_s);
        // Empty until the page calls ready. After that it says whether the startup queue still
        // existed at that moment, which would mean that the page was talking before the native
        // side had finished the injection.
        std::optional<bool> heldAtFirstCall;
        bridged.bridge->registerHandler(u"ready"_s, [&](const Data &, const QVJBResponseCallback &) {
            heldAtFirstCall = bridged.bridge->base()->startupMessageQueue().has_value();
        });
        ASSERT_TRUE(bridged.load(uR"(
            window.got = [];
            setupQVJSBridge(function (bridge) {
                bridge.register('collect', function (data) { got.push(data); });
                bridge.call('ready');
            });)"_s));

        ASSERT_TRUE(waitFor([&] { return heldAtFirstCall.has_value(); }))
            << bridged.page->consoleLines.join(u'\n').toStdString();
        EXPECT_FALSE(*heldAtFirstCall) << "the bridge script is in before the page's first call";
        ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"got.join()"_s).toString() == u"held"_s; }));
        EXPECT_EQ(bridgeScript.runs, 1);
        // A request over the channel is no navigation and leaves no trace here, while the frame
        // must ask exactly once.
        EXPECT_EQ(bridged.signalHosts().count(u"__bridge_loaded__"_s), c.expectFrame ? 1 : 0);
    }
}

TEST(WKMessageChannel, ReleasingTheBridgeTakesItsChannelOffThePage)
{
    BridgedPage bridged;
    const QString channelScript = u"BridgeChannel_JS"_s;
    // Without these two checks the ones after the release would also pass on a page that never had
    // a channel.
    ASSERT_NE(bridged.page->webChannel(), nullptr);
    ASSERT_EQ(bridged.page->scripts().find(channelScript).size(), 1);

    // A handler releases the bridge in the middle of a batch, while the channel delivers it.
    bool after = false;
    // Destroys the bridge from inside one of its own handlers. Both calls of the page are made in
    // one task and share a batch, so the second message is already on the native side and must be
    // dropped.
    bridged.bridge->registerHandler(
        u"bye"_s, [&](const Data &, const QVJBResponseCallback &) { bridged.bridge.reset(); });
    bridged.bridge->registerHandler(u"after"_s,
                                    [&](const Data &, const QVJBResponseCallback &) { after = true; });
    ASSERT_TRUE(
        bridged.load(u"setupQVJSBridge(function (bridge) { bridge.call('bye'); bridge.call('after'); });"_s));
    ASSERT_TRUE(waitFor([&] { return !bridged.bridge; }));
    EXPECT_FALSE(after);
    EXPECT_EQ(bridged.page->webChannel(), nullptr);
    EXPECT_TRUE(bridged.page->scripts().find(channelScript).isEmpty());

    // A new bridge on the same page sets its channel up again.
    bridged.bridge = WKJSBridge::bridgeForWebView(&bridged.view);
    Echo echo(*bridged.bridge);
    ASSERT_TRUE(bridged.load(burstPage));
    ASSERT_TRUE(waitFor([&] { return echo.received.size() == 3; }));
    // The count covers the whole life of the page, so neither the first bridge nor the second has
    // fallen back to the frame.
    EXPECT_EQ(bridged.signalHosts().count(queueHost), 0);
}

TEST(WKMessageChannel, NeitherPageScriptsNorOtherFramesReachTheChannel)
{
    BridgedPage bridged;
    QStringList stolen;
    bridged.bridge->registerHandler(u"steal"_s, [&](const Data &data, const QVJBResponseCallback &) {
        stolen.append(data.value_or(QJsonValue()).toString());
    });
    Echo echo(*bridged.bridge);

    // A frame from another host runs its own copy of the bridge script, and tries the event that
    // carries the main frame's batches to the channel.
    LoopbackServer foreign(QHostAddress(u"127.0.0.2"_s));
    // typeof qt is read before anything else runs in the frame. dispatchEvent returns false only
    // when a listener has cancelled the event, so taken would be true if something in this frame
    // had accepted the batch.
    foreign.serve(u"/frame.html"_s, u"<script>var channel = typeof qt;\n"_s + Bridge_JS() + uR"(
        jsBridge.call('steal', 'through its bridge script');
        var batch = JSON.stringify([{ handlerName: 'steal', data: 'through the event' }]);
        var taken = !document.dispatchEvent(new CustomEvent('qvjb:batch', { detail: batch, cancelable: true }));
        parent.postMessage(JSON.stringify({ channel: channel, taken: taken }), '*');
        </script>)"_s);
    ASSERT_TRUE(bridged.load(uR"(
        window.reports = [];
        window.addEventListener('message', function (event) { reports.push(event.data); });
        setupQVJSBridge(function (bridge) { window.bridge = bridge; });)"_s));
    // Even in the main frame the page's own scripts must not see the objects that the channel
    // works with.
    EXPECT_EQ(bridged.evaluate(u"typeof qt + ' ' + typeof QWebChannel"_s).toString(),
              u"undefined undefined"_s);

    // The two hosts differ, so neither frame can read the other's variables and the result comes
    // back by postMessage.
    bridged.evaluate(
        u"var frame = document.createElement('iframe'); frame.src = '%1'; "
        u"document.body.appendChild(frame); true"_s.arg(foreign.url(u"/frame.html"_s).toString()));
    ASSERT_TRUE(waitFor([&] { return bridged.evaluate(u"reports.length"_s).toInt() == 1; }))
        << bridged.page->consoleLines.join(u'\n').toStdString();
    // The report was sent as JSON text, so it is parsed here before its fields are read.
    const QJsonObject report =
        QJsonDocument::fromJson(bridged.evaluate(u"reports[0]"_s).toString().toUtf8()).object();
    EXPECT_EQ(report.value(u"channel"_s).toString(), u"undefined"_s);
    EXPECT_FALSE(report.value(u"taken"_s).toBool());
    // The frame's signal fetched the main frame's queue; a round trip after it shows nothing more came.
    ASSERT_TRUE(waitFor([&] { return bridged.signalHosts().contains(queueHost); }));
    bridged.evaluate(u"bridge.call('echo', 'after the frame'); true"_s);
    ASSERT_TRUE(waitFor([&] { return echo.received.size() == 1; }));
    EXPECT_TRUE(stolen.isEmpty()) << stolen.join(u", "_s).toStdString();
}

} // namespace
