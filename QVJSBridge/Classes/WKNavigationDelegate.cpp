/*
 * Gives every navigation event a default, so that a subclass overrides only what it needs:
 * navigations stay undecided, challenges stay unanswered, and load events are ignored.
 */
#include "WKNavigationDelegate.h"

bool WKNavigationDelegate::decidePolicyForNavigationAction(QWebEnginePage *, QWebEngineNavigationRequest &)
{
    return false;
}

void WKNavigationDelegate::didReceiveAuthenticationChallenge(QWebEnginePage *, const QUrl &, QAuthenticator *)
{}

void WKNavigationDelegate::didStartProvisionalNavigation(QWebEnginePage *, const QWebEngineLoadingInfo &) {}

void WKNavigationDelegate::didFinishNavigation(QWebEnginePage *, const QWebEngineLoadingInfo &) {}

void WKNavigationDelegate::didFailNavigation(QWebEnginePage *, const QWebEngineLoadingInfo &) {}
