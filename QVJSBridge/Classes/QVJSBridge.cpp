/*
 * Picks a bridge by the object's run-time type and implements the one for the older WebView. That
 * bridge installs a forwarder as the view's policy delegate, so the navigations the view asks
 * about reach decidePolicyForNavigationAction(). A bridge URL is a signal from the page: it causes
 * the script injection or a fetch of the queued messages and is then cancelled. Other navigations
 * go to the caller's delegate, and go on if it is missing or declines.
 */
#include "QVJSBridge.h"

#include "WKJSBridge.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

class PolicyForwarder : public WebPolicyDelegate
{
public:
    // The bridge is also the parent and deletes the forwarder with itself, so the back pointer can
    // be a plain one.
    explicit PolicyForwarder(QVJSBridge *bridge) : WebPolicyDelegate(bridge), m_bridge(bridge) {}

    bool decidePolicyForNavigationAction(WebView *webView, const QUrl &request,
                                         const WebPolicyDecisionListener &decisionListener) override
    {
        if (webView != m_bridge->webView())
            return false;
        m_bridge->decidePolicyForNavigationAction(webView, request, decisionListener);
        return true;
    }

private:
    QVJSBridge *m_bridge;
};

} // namespace

BadWebViewType::BadWebViewType() : std::invalid_argument("Unknown web view type.") {}

BadWebViewType::~BadWebViewType() = default;

std::unique_ptr<WebJSBridgeBinding> QVJSBridge::bridgeForWebView(QObject *webView)
{
    return bridge(webView);
}

std::unique_ptr<WebJSBridgeBinding> QVJSBridge::bridge(QObject *webView)
{
    if (auto *view = qobject_cast<QWebEngineView *>(webView))
        return WKJSBridge::bridgeForWebView(view);
    if (auto *page = qobject_cast<QWebEnginePage *>(webView))
        return WKJSBridge::bridgeForWebView(page);
    if (auto *legacy = qobject_cast<WebView *>(webView))
        return std::unique_ptr<QVJSBridge>(new QVJSBridge(legacy));
    // A null pointer ends here too, since qobject_cast answers null for it.
    throw BadWebViewType();
}

QVJSBridge::QVJSBridge(WebView *webView) : m_webView(webView), m_policyDelegate(new PolicyForwarder(this))
{
    webView->setPolicyDelegate(m_policyDelegate);
}

QVJSBridge::~QVJSBridge()
{
    // The view may be gone already, or may have been given another delegate since; only this
    // bridge's own forwarder is taken out.
    if (m_webView && m_webView->policyDelegate() == m_policyDelegate)
        m_webView->setPolicyDelegate(nullptr);
}

void QVJSBridge::enableLogging()
{
    WebJSBridgeBase::enableLogging();
}

void QVJSBridge::setLogMaxLength(qint64 length)
{
    // For example, 4294967297 (2^32 + 1) becomes 1.
    WebJSBridgeBase::setLogMaxLength(static_cast<qint32>(length));
}

std::optional<QString> QVJSBridge::_evaluateJavascript(const QString &javascriptCommand)
{
    if (!m_webView)
        return std::nullopt;
    return m_webView->evaluateJavaScript(javascriptCommand);
}

void QVJSBridge::decidePolicyForNavigationAction(WebView *webView, const QUrl &request,
                                                 const WebPolicyDecisionListener &decisionListener)
{
    if (WebJSBridgeBase::isQVJSBridgeURL(request)) {
        if (WebJSBridgeBase::isBridgeLoadedURL(request))
            base()->injectJavascriptFile();
        else
            base()->flushMessageQueue(
                _evaluateJavascript(WebJSBridgeBase::webViewJavascriptFetchQueyCommand())
                    .value_or(QString()));
        // The script ran synchronously, so the queue has been handed to the core before the
        // navigation is cancelled.
        decisionListener(WebPolicyDecision::Ignore);
        return;
    }
    // Bridge URLs have returned above, so this delegate never sees them.
    if (m_webViewDelegate &&
        m_webViewDelegate->decidePolicyForNavigationAction(webView, request, decisionListener))
        return;
    decisionListener(WebPolicyDecision::Use);
}
