// The message core of the bridge: handler and callback tables, callback ids, the startup queue and
// the two directions of transport. It needs no web engine; a binding runs its scripts.
#pragma once

#include "QVJBTypes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

/// What a core asks of its web-view binding.
class WebJSBridgeBaseDelegate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Main thread.
    /// Runs the script in the page; returns its result text when the binding waits for one.
    virtual std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) = 0;
};

class WebJSBridgeBase : public QObject
{
    Q_OBJECT
public:
    explicit WebJSBridgeBase(QObject *parent = nullptr);

    // Any thread: settings shared by every core of the process.
    /// Switches the traffic log on for good.
    static void enableLogging();
    static bool isLoggingEnabled();
    /// Longer log texts are cut to this many characters (500 at start).
    static void setLogMaxLength(qint32 length);
    static qint32 logMaxLength();
    /// Applied to every JSON object of a logged message, nested JSON text included; none at start.
    /// Set it once at launch, before logging is switched on.
    static void setLogFilter(QVJBLogFilter filter);

    // Thread of the binding (the main thread). The core takes no lock.
    /// Held weakly.
    WebJSBridgeBaseDelegate *delegate() const { return m_delegate; }
    void setDelegate(WebJSBridgeBaseDelegate *delegate) { m_delegate = delegate; }

    QHash<QString, QVJBHandler> &messageHandlers() { return m_messageHandlers; }
    const QHash<QString, QVJBResponseCallback> &responseCallbacks() const { return m_responseCallbacks; }
    /// Present until the bridge script is in the page; outgoing messages wait in it meanwhile.
    const std::optional<QList<QVJBMessage>> &startupMessageQueue() const { return m_startupMessageQueue; }
    qint64 uniqueId() const { return m_uniqueId; }

    /// Offered for callers; dispatch never consults it.
    QVJBHandler messageHandler() const { return m_messageHandler; }
    void setMessageHandler(QVJBHandler handler) { m_messageHandler = std::move(handler); }

    /// Holds outgoing messages again until the next injection, forgets waiting callbacks and restarts
    /// the callback ids at objc_cb_1. Handlers stay.
    void reset();

    /// Sends a call to the page; the callback, when given, receives the page's answer.
    void sendData(const std::optional<QJsonValue> &data, const QVJBResponseCallback &responseCallback,
                  const std::optional<QString> &handlerName);

    /// Handles the batch of messages that the page's queue held (a JSON list text).
    void flushMessageQueue(const QString &messageQueueString);

    /// Runs the bridge script in the page, then delivers the messages held until now, in order.
    void injectJavascriptFile();

    /// Calls the page's own handler that makes it deliver native messages without a timer.
    void disableJavscriptAlertBoxSafetyTimeout();

    // Any thread: the signal addresses the page navigates its hidden frames to.
    static bool isSchemeMatch(const QUrl &url);
    static bool isQueueMessageURL(const QUrl &url);
    static bool isBridgeLoadedURL(const QUrl &url);
    static bool isQVJSBridgeURL(const QUrl &url);

    void logUnkownMessage(const QUrl &url) const;

    static QString webViewJavascriptCheckCommand();
    static QString webViewJavascriptFetchQueyCommand();

    void _evaluateJavascript(const QString &javascriptCommand);
    void _queueMessage(const QVJBMessage &message);
    void _dispatchMessage(const QVJBMessage &message);
    /// UTF-8 JSON text of any JSON value, scalars included.
    static QString _serializeMessage(const QJsonValue &message, bool pretty);
    /// Parses JSON text, scalars included; nothing when it does not parse.
    static std::optional<QJsonValue> _deserializeMessageJSON(const QString &messageJSON);
    static void _log(const QString &action, const QJsonValue &json);

private:
    void handleMessageFromPage(const QVJBMessage &message);
    QVJBResponseCallback answerCallback(const QJsonValue &callbackId);

    QPointer<WebJSBridgeBaseDelegate> m_delegate;
    QHash<QString, QVJBHandler> m_messageHandlers;
    QHash<QString, QVJBResponseCallback> m_responseCallbacks;
    std::optional<QList<QVJBMessage>> m_startupMessageQueue;
    qint64 m_uniqueId = 0;
    QVJBHandler m_messageHandler;
};
