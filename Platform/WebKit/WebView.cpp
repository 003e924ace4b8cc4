/*
 * Lets a navigation go on when no delegate is set or the delegate declines with false, as the base
 * class does; otherwise answering the listener is left to the delegate.
 */
#include "Platform/WebKit/WebView.h"

bool WebPolicyDelegate::decidePolicyForNavigationAction(WebView *, const QUrl &,
                                                        const WebPolicyDecisionListener &)
{
    return false;
}

void WebView::decideNavigation(const QUrl &request, const WebPolicyDecisionListener &decisionListener)
{
    if (!m_policyDelegate ||
        !m_policyDelegate->decidePolicyForNavigationAction(this, request, decisionListener))
        decisionListener(WebPolicyDecision::Use);
}
