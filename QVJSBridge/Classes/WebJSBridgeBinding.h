// What every web-view binding offers: native handlers for the page and calls of page handlers.
#pragma once

#include "WebJSBridgeBase.h"

#include <memory>

class WebJSBridgeBinding : public WebJSBridgeBaseDelegate
{
    Q_OBJECT
public:
    ~WebJSBridgeBinding() override;

    // Main thread.
    /// The page reaches the handler through jsBridge.call(name, ...); a later registration replaces it.
    void registerHandler(const QString &handlerName, const QVJBHandler &handler);
    void removeHandler(const QString &handlerName);

    /// Calls the page handler of that name. Messages sent before the page has its bridge script wait
    /// for it and arrive first, in order.
    void callHandler(const QString &handlerName);
    void callHandler(const QString &handlerName, const std::optional<QJsonValue> &data);
    void callHandler(const QString &handlerName, const std::optional<QJsonValue> &data,
                     const QVJBResponseCallback &responseCallback);

    /// A call without a handler name; no page handler takes it.
    void send(const std::optional<QJsonValue> &data);
    void send(const std::optional<QJsonValue> &data, const QVJBResponseCallback &responseCallback);

    /// After this the page handles native messages at once instead of from a zero-delay timer.
    void disableJavscriptAlertBoxSafetyTimeout();

    WebJSBridgeBase *base() const { return m_base.get(); }

protected:
    WebJSBridgeBinding();

private:
    std::unique_ptr<WebJSBridgeBase> m_base;
};
