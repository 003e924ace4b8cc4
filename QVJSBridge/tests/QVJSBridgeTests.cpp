/*
 * Checks which binding a view object gets and how the legacy binding answers navigations.
 * FakeWebView takes the place of a page: it records the scripts it is asked to run and has a reply
 * only for the queue fetch. decide() sends an address through the view's policy and returns the
 * decision, so a test can compare scripts, received data and decisions after each step without
 * running an event loop.
 */
#include "QVJBPageScripts.h"
#include "QVJSBridge.h"
#include "WKJSBridge.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Data = std::optional<QJsonValue>;

// A legacy view whose "page" answers the queue fetch with a prepared batch.
class FakeWebView : public WebView
{
public:
    QString evaluateJavaScript(const QString &script) override
    {
        scripts.append(script);
        return script == WebJSBridgeBase::webViewJavascriptFetchQueyCommand() ? queue : QString();
    }

    QStringList scripts;
    QString queue;
};

class DecidingPolicy : public WebPolicyDelegate
{
public:
    bool decidePolicyForNavigationAction(WebView *, const QUrl &request,
                                         const WebPolicyDecisionListener &decisionListener) override
    {
        // Recorded even when the delegate declines, so a test can tell an address that was left
        // undecided from one that was never passed on.
        seen.append(request);
        if (!decides)
            return false;
        decisionListener(WebPolicyDecision::Ignore);
        return true;
    }

    bool decides = true;
    QList<QUrl> seen;
};

std::optional<WebPolicyDecision> decide(WebView &view, const char *url)
{
    // Stays empty if the listener has not been called by the time decideNavigation returns, so a
    // decision that comes late fails the comparison.
    std::optional<WebPolicyDecision> decision;
    view.decideNavigation(QUrl(QString::fromLatin1(url)), [&](WebPolicyDecision d) { decision = d; });
    return decision;
}

TEST(QVJSBridge, BridgeForWebViewPicksTheBindingOfTheViewKind)
{
    QWebEngineView engineView;
    QWebEnginePage enginePage;
    FakeWebView legacyView;
    QWidget plainView;
    QObject plainObject;

    EXPECT_NE(dynamic_cast<WKJSBridge *>(QVJSBridge::bridgeForWebView(&engineView).get()), nullptr);
    EXPECT_NE(dynamic_cast<WKJSBridge *>(QVJSBridge::bridgeForWebView(&enginePage).get()), nullptr);
    const std::unique_ptr<WebJSBridgeBinding> legacy = QVJSBridge::bridgeForWebView(&legacyView);
    ASSERT_NE(dynamic_cast<QVJSBridge *>(legacy.get()), nullptr);
    EXPECT_TRUE(legacy->base()->startupMessageQueue().has_value());
    EXPECT_EQ(legacy->base()->uniqueId(), 0);

    // A plain widget, a plain object and a null pointer must all end in the same exception.
    for (QObject *notAWebView :
         {static_cast<QObject *>(&plainView), &plainObject, static_cast<QObject *>(nullptr)}) {
        try {
            QVJSBridge::bridgeForWebView(notAWebView);
            ADD_FAILURE() << "no exception";
        } catch (const BadWebViewType &error) {
            EXPECT_STREQ(error.what(), "Unknown web view type.");
            EXPECT_EQ(BadWebViewType::name(), u"BadWebViewType"_s);
        }
    }
}

TEST(QVJSBridge, LegacyViewSignalsAreHandledInsideTheDecision)
{
    FakeWebView view;
    std::unique_ptr<WebJSBridgeBinding> bridge = QVJSBridge::bridgeForWebView(&view);
    QList<Data> received;
    bridge->registerHandler(u"h"_s, [&](const Data &data, const QVJBResponseCallback &respond) {
        received.append(data);
        respond(u"answer"_s);
    });
    // No bridge script has run yet, so this call is held back and must go out right after the
    // script, as scripts[1].
    bridge->callHandler(u"early"_s, 1);

    EXPECT_EQ(decide(view, "https://__bridge_loaded__/"), WebPolicyDecision::Ignore);
    ASSERT_EQ(view.scripts.size(), 2);
    EXPECT_EQ(view.scripts[0], Bridge_JS());
    EXPECT_TRUE(view.scripts[1].startsWith(u"jsBridge._handleMessageFromObjC('{"_s));
    EXPECT_TRUE(view.scripts[1].contains(u"early"_s));

    view.scripts.clear();
    // One message with a callback id: the handler gets 5, and its answer must return to the page
    // in a script that names cb_1_1.
    view.queue = u"[{\"handlerName\":\"h\",\"data\":5,\"callbackId\":\"cb_1_1\"}]"_s;
    EXPECT_EQ(decide(view, "https://__qvjb_queue_message__/"), WebPolicyDecision::Ignore);
    EXPECT_EQ(received, QList<Data>{QJsonValue(5)}) << "the batch is handled before the decision returns";
    ASSERT_EQ(view.scripts.size(), 2);
    EXPECT_EQ(view.scripts[0], WebJSBridgeBase::webViewJavascriptFetchQueyCommand());
    EXPECT_TRUE(view.scripts[1].contains(u"cb_1_1"_s));

    // Not a signal address, and no forward target is set yet, so the navigation is let through.
    EXPECT_EQ(decide(view, "https://example.test/page"), WebPolicyDecision::Use);

    DecidingPolicy target;
    static_cast<QVJSBridge *>(bridge.get())->setWebViewDelegate(&target);
    EXPECT_EQ(decide(view, "https://example.test/page"), WebPolicyDecision::Ignore);
    // A target that returns false without calling the listener leaves the result at Use, while
    // signals are still ignored.
    target.decides = false;
    EXPECT_EQ(decide(view, "https://example.test/other"), WebPolicyDecision::Use);
    EXPECT_EQ(decide(view, "https://__qvjb_queue_message__"), WebPolicyDecision::Ignore);
    EXPECT_EQ(target.seen.size(), 2) << "signals never reach the forward target";

    // The view outlives the bridge, so the bridge has to unhook itself. The queue address is then
    // an ordinary navigation.
    bridge.reset();
    EXPECT_EQ(view.policyDelegate(), nullptr);
    EXPECT_EQ(decide(view, "https://__qvjb_queue_message__"), WebPolicyDecision::Use);
}

} // namespace
