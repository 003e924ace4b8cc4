/*
 * Owns a core and serves as its delegate. Calls from native code go down to the core's sendData(),
 * and the resulting scripts come back through _evaluateJavascript(), which a subclass implements.
 * Handlers are kept in the core's table, so they survive its reset().
 */
#include "WebJSBridgeBinding.h"

WebJSBridgeBinding::WebJSBridgeBinding() : m_base(std::make_unique<WebJSBridgeBase>())
{
    // This only stores the pointer: the subclass is not built yet, so no script may run from here.
    m_base->setDelegate(this);
}

WebJSBridgeBinding::~WebJSBridgeBinding() = default;

void WebJSBridgeBinding::registerHandler(const QString &handlerName, const QVJBHandler &handler)
{
    m_base->messageHandlers().insert(handlerName, handler);
}

void WebJSBridgeBinding::removeHandler(const QString &handlerName)
{
    m_base->messageHandlers().remove(handlerName);
}

void WebJSBridgeBinding::callHandler(const QString &handlerName)
{
    // The empty callback means that the message carries no callbackId.
    m_base->sendData(std::nullopt, {}, handlerName);
}

void WebJSBridgeBinding::callHandler(const QString &handlerName, const std::optional<QJsonValue> &data)
{
    m_base->sendData(data, {}, handlerName);
}

void WebJSBridgeBinding::callHandler(const QString &handlerName, const std::optional<QJsonValue> &data,
                                     const QVJBResponseCallback &responseCallback)
{
    m_base->sendData(data, responseCallback, handlerName);
}

void WebJSBridgeBinding::send(const std::optional<QJsonValue> &data)
{
    // Without a name the message has no handlerName key at all.
    m_base->sendData(data, {}, std::nullopt);
}

void WebJSBridgeBinding::send(const std::optional<QJsonValue> &data,
                              const QVJBResponseCallback &responseCallback)
{
    m_base->sendData(data, responseCallback, std::nullopt);
}

void WebJSBridgeBinding::disableJavscriptAlertBoxSafetyTimeout()
{
    m_base->disableJavscriptAlertBoxSafetyTimeout();
}
