/*
 * Binds the bridge core to a Qt WebEngine page through the page's navigation, loading and
 * authentication signals. A navigation to a bridge URL is a signal from the page: it injects the
 * bridge script or starts a fetch of the queued messages, and is rejected. The fetch is
 * asynchronous, so its text reaches the core in a later callback. Other navigations, load results
 * and authentication requests go to the caller's delegate when one is set.
 */
#include "WKJSBridge.h"

#include "QVJBLogging.h"
#include "QVJBPageScripts.h"
#include "WKMessageChannel.h"

#include <QAuthenticator>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

QWebEngineScript SteupBridge_UserScript()
{
    QWebEngineScript script;
    script.setName(u"SteupBridge_JS"_s);
    script.setSourceCode(SteupBridge_JS());
    // At document creation the script runs before the page's own scripts, and in the main world it
    // shares their globals, so they can call what it defines.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

std::unique_ptr<WKJSBridge> WKJSBridge::bridgeForWebView(QWebEngineView *webView)
{
    // A null view becomes a null page; the constructor then connects nothing, and fetching or
    // running scripts does nothing.
    return bridgeForWebView(webView ? webView->page() : nullptr);
}

std::unique_ptr<WKJSBridge> WKJSBridge::bridgeForWebView(QWebEnginePage *webView)
{
    return std::unique_ptr<WKJSBridge>(new WKJSBridge(webView));
}

WKJSBridge::WKJSBridge(QWebEnginePage *webView) : m_webView(webView)
{
    if (webView) {
        connect(webView, &QWebEnginePage::navigationRequested, this,
                &WKJSBridge::decidePolicyForNavigationAction);
        connect(webView, &QWebEnginePage::loadingChanged, this, &WKJSBridge::loadingChanged);
        connect(webView, &QWebEnginePage::authenticationRequired, this, &WKJSBridge::authenticationRequired);
        m_messageChannel = WKMessageChannel::attach(webView, base());
    }
    reset();
}

WKJSBridge::~WKJSBridge() = default;

void WKJSBridge::enableLogging()
{
    WebJSBridgeBase::enableLogging();
}

void WKJSBridge::reset()
{
    base()->reset();
}

// The engine reports sub-frame navigations too, with the host lower-cased and a "/" path, and a
// repeated signal of the same frame as a redirect: only scheme and host are compared.
void WKJSBridge::decidePolicyForNavigationAction(QWebEngineNavigationRequest &request)
{
    const QUrl url = request.url();
    if (WebJSBridgeBase::isQVJSBridgeURL(url)) {
        if (WebJSBridgeBase::isBridgeLoadedURL(url))
            base()->injectJavascriptFile();
        else
            WKFlushMessageQueue();
        // Rejecting keeps the current document in place, which the fetch just started still has to
        // run in.
        request.reject();
        return;
    }
    // On true the request is left as the delegate set it; without a delegate, or on false, it is
    // accepted below.
    if (m_webViewDelegate && m_webViewDelegate->decidePolicyForNavigationAction(m_webView, request))
        return;
    request.accept();
}

void WKJSBridge::loadingChanged(const QWebEngineLoadingInfo &navigation)
{
    if (!m_webViewDelegate)
        return;
    switch (navigation.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_webViewDelegate->didStartProvisionalNavigation(m_webView, navigation);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_webViewDelegate->didFinishNavigation(m_webView, navigation);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_webViewDelegate->didFailNavigation(m_webView, navigation);
        break;
    // A stopped load is reported neither as finished nor as failed.
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
}

void WKJSBridge::authenticationRequired(const QUrl &requestUrl, QAuthenticator *authenticator)
{
    if (m_webViewDelegate)
        m_webViewDelegate->didReceiveAuthenticationChallenge(m_webView, requestUrl, authenticator);
}

void WKJSBridge::WKFlushMessageQueue()
{
    if (!m_webView)
        return;
    // The answer comes after this method has returned and the bridge may be gone by then, so the
    // callback holds it weakly.
    const auto handleResult = [bridge = QPointer<WKJSBridge>(this)](const QVariant &result) {
        if (!bridge)
            return;
        QString queue;
        // Text is taken as the queue. A valid value of another type, such as a number, and an
        // invalid one each give their own warning, and the core is then still called, with an
        // empty queue.
        if (result.typeId() == QMetaType::QString) {
            queue = result.toString();
        } else {
            const QString error =
                result.isValid()
                    ? u"the page answered %1 instead of text"_s.arg(QString::fromLatin1(result.typeName()))
                    : u"the script failed or the page has no bridge"_s;
            QVJBLogging::warn(
                u"QVJSBridge: WARNING: Error when trying to fetch data from WKWebView: %1"_s.arg(error));
        }
        bridge->base()->flushMessageQueue(queue);
    };
    m_webView->runJavaScript(WebJSBridgeBase::webViewJavascriptFetchQueyCommand(),
                             QWebEngineScript::MainWorld, handleResult);
}

std::optional<QString> WKJSBridge::_evaluateJavascript(const QString &javascriptCommand)
{
    if (m_webView)
        m_webView->runJavaScript(javascriptCommand, QWebEngineScript::MainWorld);
    // The script is only started and its result dropped, so nullopt comes back whether or not
    // there is a page; it does not signal a failure.
    return std::nullopt;
}
