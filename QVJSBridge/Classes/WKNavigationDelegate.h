// The second navigation delegate of a WKJSBridge: it sees the navigation events of the bridge's
// page that are not bridge signals.
#pragma once

#include <QObject>

class QAuthenticator;
class QUrl;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;
class QWebEnginePage;

class WKNavigationDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Main thread. Every operation is optional.
    /// Returns false when this delegate does not decide navigations; the bridge then allows it.
    /// When it returns true it has accepted or rejected the request itself.
    virtual bool decidePolicyForNavigationAction(QWebEnginePage *webView,
                                                 QWebEngineNavigationRequest &request);
    /// Leaving the authenticator untouched refuses the challenge.
    virtual void didReceiveAuthenticationChallenge(QWebEnginePage *webView, const QUrl &requestUrl,
                                                   QAuthenticator *authenticator);
    virtual void didStartProvisionalNavigation(QWebEnginePage *webView,
                                               const QWebEngineLoadingInfo &navigation);
    virtual void didFinishNavigation(QWebEnginePage *webView, const QWebEngineLoadingInfo &navigation);
    /// The web engine does not tell a failure before the page commits from one after it.
    virtual void didFailNavigation(QWebEnginePage *webView, const QWebEngineLoadingInfo &navigation);
};
