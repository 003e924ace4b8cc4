// The older web view: scripts run synchronously and one policy delegate decides every navigation.
#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class WebView;

enum class WebPolicyDecision {
    Use,    // let the navigation go on
    Ignore, // cancel it; nothing is loaded
};

/// Receives the decision for one navigation; call it once.
using WebPolicyDecisionListener = std::function<void(WebPolicyDecision)>;

/// Decides the navigations of a WebView.
class WebPolicyDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Main thread.
    /// Returns false when this delegate does not decide navigations; the view then uses the navigation.
    /// When it returns true it has called, or will call, the listener itself.
    virtual bool decidePolicyForNavigationAction(WebView *webView, const QUrl &request,
                                                 const WebPolicyDecisionListener &decisionListener);
};

/// A web view whose page scripts run synchronously. Implementations load pages and call
/// decideNavigation() before every navigation of any of the page's frames.
class WebView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Main thread.
    /// Runs the script in the page and returns its result as text (empty when it has none).
    virtual QString evaluateJavaScript(const QString &script) = 0;

    /// Held weakly.
    WebPolicyDelegate *policyDelegate() const { return m_policyDelegate; }
    void setPolicyDelegate(WebPolicyDelegate *delegate) { m_policyDelegate = delegate; }

    /// Asks the policy delegate about a navigation and hands its answer to the listener.
    void decideNavigation(const QUrl &request, const WebPolicyDecisionListener &decisionListener);

private:
    QPointer<WebPolicyDelegate> m_policyDelegate;
};
