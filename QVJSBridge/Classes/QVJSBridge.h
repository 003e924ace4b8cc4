// The general entry of the library: a bridge for any kind of web view. Qt WebEngine views and pages
// get a WKJSBridge; the older WebView is bound by QVJSBridge itself.
#pragma once

#include "WebJSBridgeBinding.h"

#include "Platform/WebKit/WebView.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

/// Raised for an object that is no web view: a caller's programming error, the only exception of
/// the library.
class BadWebViewType : public std::invalid_argument
{
public:
    BadWebViewType();
    ~BadWebViewType() override;

    static QString name() { return QStringLiteral("BadWebViewType"); }
    static QString reason() { return QStringLiteral("Unknown web view type."); }
};

class QVJSBridge : public WebJSBridgeBinding
{
    Q_OBJECT
public:
    ~QVJSBridge() override;

    // Main thread.
    /// A WKJSBridge for a QWebEngineView or QWebEnginePage, a QVJSBridge for a WebView; throws
    /// BadWebViewType for anything else. The caller keeps the bridge.
    static std::unique_ptr<WebJSBridgeBinding> bridgeForWebView(QObject *webView);
    static std::unique_ptr<WebJSBridgeBinding> bridge(QObject *webView);

    static void enableLogging();
    /// The core keeps the low 32 bits.
    static void setLogMaxLength(qint64 length);

    WebView *webView() const { return m_webView; }

    /// Held weakly; decides the navigations that are not bridge signals.
    WebPolicyDelegate *webViewDelegate() const { return m_webViewDelegate; }
    void setWebViewDelegate(WebPolicyDelegate *webViewDelegate) { m_webViewDelegate = webViewDelegate; }

    /// Runs the script synchronously and returns its result text.
    std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) override;

    /// The policy decision for a navigation of the bound view.
    void decidePolicyForNavigationAction(WebView *webView, const QUrl &request,
                                         const WebPolicyDecisionListener &decisionListener);

private:
    explicit QVJSBridge(WebView *webView);

    QPointer<WebView> m_webView;
    QPointer<WebPolicyDelegate> m_webViewDelegate;
    // The object the view consults; the bridge cannot be a policy delegate itself (one QObject base).
    WebPolicyDelegate *m_policyDelegate;
};
