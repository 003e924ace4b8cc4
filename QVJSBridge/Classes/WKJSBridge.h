// The bridge of one Qt WebEngine page: it runs the core's scripts in the page and takes the page's
// requests for the bridge script and its message batches from its message channel, or, in documents
// without the channel, from the bridge signals among the page's navigations, which it sees before
// they happen.
#pragma once

#include "WebJSBridgeBinding.h"
#include "WKNavigationDelegate.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

class QWebEngineView;
class WKMessageChannel;

/// The set-up script as the user script every bridged page needs: document creation, main world,
/// main frame only. Add it to the page's scripts before making the bridge.
QWebEngineScript SteupBridge_UserScript();

class WKJSBridge : public WebJSBridgeBinding
{
    Q_OBJECT
public:
    // Main thread.
    /// A new bridge for the view's page (or the page), in the holding state. The bridge holds the
    /// page weakly; the caller keeps the bridge. A page subclass that overrides
    /// acceptNavigationRequest() must hand bridge addresses to the base implementation.
    /// Unless the page has a web channel already, the bridge sets its own for the page's next
    /// documents and owns it: do not replace it while the bridge lives.
    static std::unique_ptr<WKJSBridge> bridgeForWebView(QWebEngineView *webView);
    static std::unique_ptr<WKJSBridge> bridgeForWebView(QWebEnginePage *webView);
    /// Takes its channel off the page.
    ~WKJSBridge() override;

    static void enableLogging();

    QWebEnginePage *webPage() const { return m_webView; }

    /// Held weakly.
    WKNavigationDelegate *webViewDelegate() const { return m_webViewDelegate; }
    void setWebViewDelegate(WKNavigationDelegate *webViewDelegate) { m_webViewDelegate = webViewDelegate; }

    void reset();

    /// Fetches the page's waiting messages and hands them to the core.
    void WKFlushMessageQueue();

    /// Runs the script without waiting for its result.
    std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) override;

private:
    explicit WKJSBridge(QWebEnginePage *webView);

    void decidePolicyForNavigationAction(QWebEngineNavigationRequest &request);
    void loadingChanged(const QWebEngineLoadingInfo &navigation);
    void authenticationRequired(const QUrl &requestUrl, QAuthenticator *authenticator);

    QPointer<QWebEnginePage> m_webView;
    QPointer<WKNavigationDelegate> m_webViewDelegate;
    std::unique_ptr<WKMessageChannel> m_messageChannel;
};
