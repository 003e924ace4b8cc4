/*
 * Moves JSON messages between native code and a page. Outgoing calls and answers pass through
 * _queueMessage(), which holds them until injectJavascriptFile() has run the bridge script;
 * _dispatchMessage() then turns each one into a script for the delegate. Incoming batches enter at
 * flushMessageQueue(), and handleMessageFromPage() gives each message to the callback waiting
 * under its id or to a named handler. The startup queue doubles as the state: while the optional
 * holds a list, messages wait, and reset() brings that state back.
 */
#include "WebJSBridgeBase.h"

#include "QVJBLogging.h"
#include "QVJBPageScripts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The message as the text of a single-quoted script literal.
QString escapedForScript(QString text)
{
    // Backslashes must go first: later steps add backslashes of their own, which this step would
    // double. The text {"a":1} becomes {\"a\":1}, and an existing \n pair in the JSON becomes \\n,
    // so the page's JSON parser still sees the pair.
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u'"', u"\\\""_s);
    text.replace(u'\'', u"\\'"_s);
    text.replace(u'\n', u"\\n"_s);
    text.replace(u'\r', u"\\r"_s);
    text.replace(u'\f', u"\\f"_s);
    // JSON may hold these two line separators raw, but older JavaScript engines end a string
    // literal at them.
    text.replace(QChar(0x2028), u"\\u2028"_s);
    text.replace(QChar(0x2029), u"\\u2029"_s);
    return text;
}

// Tells a missing key from an explicit null: {"data":null} gives a null value, while {} gives
// nothing.
std::optional<QJsonValue> valueOf(const QVJBMessage &message, const QString &key)
{
    const auto it = message.constFind(key);
    if (it == message.constEnd())
        return std::nullopt;
    return it.value();
}

// Stands in when the page wants no answer, so that a handler can call its callback without testing
// it first.
const QVJBResponseCallback &doNothingCallback()
{
    static const QVJBResponseCallback callback = [](const std::optional<QJsonValue> &) {};
    return callback;
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"boolean"_s;
    case QJsonValue::Double:
        return u"number"_s;
    case QJsonValue::String:
        return u"string"_s;
    case QJsonValue::Array:
        return u"array"_s;
    case QJsonValue::Object:
        return u"object"_s;
    case QJsonValue::Undefined:
        break;
    }
    return u"undefined"_s;
}

} // namespace

// The queue starts as a present but empty list, which is the holding state; a default-made
// optional would send messages straight away.
WebJSBridgeBase::WebJSBridgeBase(QObject *parent)
    : QObject(parent), m_startupMessageQueue(QList<QVJBMessage>())
{}

void WebJSBridgeBase::reset()
{
    m_startupMessageQueue = QList<QVJBMessage>();
    m_responseCallbacks.clear();
    m_uniqueId = 0;
}

void WebJSBridgeBase::sendData(const std::optional<QJsonValue> &data,
                               const QVJBResponseCallback &responseCallback,
                               const std::optional<QString> &handlerName)
{
    QVJBMessage message;
    if (data)
        message.insert(u"data"_s, *data);
    if (responseCallback) {
        // The counter rises before use, so the first id after construction or reset() is
        // objc_cb_1. Without a callback no id is used up and the message carries no callbackId.
        const QString callbackId = u"objc_cb_%1"_s.arg(++m_uniqueId);
        m_responseCallbacks.insert(callbackId, responseCallback);
        message.insert(u"callbackId"_s, callbackId);
    }
    if (handlerName)
        message.insert(u"handlerName"_s, *handlerName);
    _queueMessage(message);
}

void WebJSBridgeBase::flushMessageQueue(const QString &messageQueueString)
{
    if (messageQueueString.isEmpty()) {
        QVJBLogging::warn(
            u"QVJSBridge: WARNING: the page returned no message queue text; it may have no bridge "
            u"script yet, for instance right after a new page started loading."_s);
        return;
    }
    const std::optional<QJsonValue> batch = _deserializeMessageJSON(messageQueueString);
    if (!batch)
        return;
    if (!batch->isArray()) {
        QVJBLogging::warn(u"QVJSBridge: WARNING: Invalid message batch received, not a list: %1"_s.arg(
            QVJBLogging::describe(*batch)));
        return;
    }
    const QJsonArray messages = batch->toArray();
    // A handler may release the bridge, and this core with it (a logout closing its window).
    const QPointer<WebJSBridgeBase> alive(this);
    for (const QJsonValue &element : messages) {
        // A wrong element costs only itself: in [5,{"handlerName":"x"}] the 5 is logged as a
        // number and the object is still handled.
        if (!element.isObject()) {
            QVJBLogging::warn(u"QVJSBridge: WARNING: Invalid %1 received: %2"_s.arg(
                typeName(element), QVJBLogging::describe(element)));
            continue;
        }
        const QVJBMessage message = element.toObject();
        _log(u"RCVD"_s, message);
        handleMessageFromPage(message);
        // Members must not be touched after a handler has destroyed the core. The loop itself runs
        // on local copies, so this test is enough to leave cleanly.
        if (!alive)
            return;
    }
}

// Keys of the wrong type count as absent: the page writes these messages.
void WebJSBridgeBase::handleMessageFromPage(const QVJBMessage &message)
{
    const QJsonValue responseId = message.value(u"responseId"_s);
    if (responseId.isString()) {
        // Taking the callback out before running it means that it runs at most once; a second
        // answer with the same id finds an empty callback and is ignored. A message with a
        // responseId string never reaches a handler.
        const QVJBResponseCallback callback = m_responseCallbacks.take(responseId.toString());
        if (callback)
            callback(valueOf(message, u"responseData"_s));
        return;
    }

    const QJsonValue callbackId = message.value(u"callbackId"_s);
    const QVJBResponseCallback responseCallback =
        callbackId.isString() ? answerCallback(callbackId) : doNothingCallback();
    const QJsonValue handlerName = message.value(u"handlerName"_s);
    // A copy: the handler may replace or remove itself while it runs.
    const QVJBHandler handler =
        handlerName.isString() ? m_messageHandlers.value(handlerName.toString()) : QVJBHandler();
    // An unknown or missing handler name ends here, and no answer goes back to the page.
    if (!handler) {
        QVJBLogging::warn(u"QVJBNoHandlerException, No handler for message from JS: %1"_s.arg(
            QVJBLogging::describe(message)));
        return;
    }
    handler(valueOf(message, u"data"_s), responseCallback);
}

// Builds the callback that a handler gets for its answer. It holds the page's callback id and
// sends it back as responseId, through _queueMessage(), so an answer given in the holding state
// waits like other messages.
QVJBResponseCallback WebJSBridgeBase::answerCallback(const QJsonValue &callbackId)
{
    // Handlers may keep the callback and answer later: an answer after the core has gone is dropped.
    return
        [core = QPointer<WebJSBridgeBase>(this), callbackId](const std::optional<QJsonValue> &responseData) {
            if (!core)
                return;
            QVJBMessage answer;
            answer.insert(u"responseId"_s, callbackId);
            const bool given = responseData && !responseData->isUndefined();
            // Inserting an undefined value into a QJsonObject removes the key, so a missing or
            // undefined answer is sent as null and responseData stays present.
            answer.insert(u"responseData"_s, given ? *responseData : QJsonValue(QJsonValue::Null));
            core->_queueMessage(answer);
        };
}

void WebJSBridgeBase::injectJavascriptFile()
{
    // The script goes first because the held messages call into jsBridge.
    _evaluateJavascript(Bridge_JS());
    // On a repeated injection without reset() the list is already gone, and only the script runs.
    if (!m_startupMessageQueue)
        return;
    const QList<QVJBMessage> held = std::move(*m_startupMessageQueue);
    // Moving the list out leaves the optional engaged; only this reset ends the holding state and
    // lets _queueMessage() dispatch directly.
    m_startupMessageQueue.reset();
    for (const QVJBMessage &message : held)
        _dispatchMessage(message);
}

void WebJSBridgeBase::disableJavscriptAlertBoxSafetyTimeout()
{
    sendData(std::nullopt, {}, u"_disableJavascriptAlertBoxSafetyTimeout"_s);
}

bool WebJSBridgeBase::isSchemeMatch(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"https"_s || scheme == u"qvjbscheme"_s;
}

bool WebJSBridgeBase::isQueueMessageURL(const QUrl &url)
{
    // The scheme alone proves nothing, since ordinary pages use https too; the host name marks the
    // signal.
    return isSchemeMatch(url) && url.host().toLower() == u"__qvjb_queue_message__"_s;
}

bool WebJSBridgeBase::isBridgeLoadedURL(const QUrl &url)
{
    return isSchemeMatch(url) && url.host().toLower() == u"__bridge_loaded__"_s;
}

bool WebJSBridgeBase::isQVJSBridgeURL(const QUrl &url)
{
    return isQueueMessageURL(url) || isBridgeLoadedURL(url);
}

QString WebJSBridgeBase::webViewJavascriptCheckCommand()
{
    // For a name that was never defined, typeof gives 'undefined' instead of throwing.
    return u"typeof jsBridge == 'object';"_s;
}

QString WebJSBridgeBase::webViewJavascriptFetchQueyCommand()
{
    return u"jsBridge._fetchQueue();"_s;
}

void WebJSBridgeBase::_evaluateJavascript(const QString &javascriptCommand)
{
    // The delegate is held weakly, so once it has gone scripts are dropped. A result text, if the
    // delegate returns one, is not passed on.
    if (m_delegate)
        m_delegate->_evaluateJavascript(javascriptCommand);
}

void WebJSBridgeBase::_queueMessage(const QVJBMessage &message)
{
    // This tests whether the list exists, not whether it has entries: an empty list still holds
    // messages back.
    if (m_startupMessageQueue)
        m_startupMessageQueue->append(message);
    else
        _dispatchMessage(message);
}

void WebJSBridgeBase::_dispatchMessage(const QVJBMessage &message)
{
    const QString messageJSON = _serializeMessage(message, false);
    _log(u"SEND"_s, messageJSON);
    const QString script = u"jsBridge._handleMessageFromObjC('"_s + escapedForScript(messageJSON) + u"');"_s;

    // Only the script run moves: the page lives on the main thread.
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking call queued to the thread it is made on would deadlock, so the main thread runs
    // the script directly.
    if (!app || QThread::currentThread() == app->thread())
        _evaluateJavascript(script);
    else
        QMetaObject::invokeMethod(
            app, [this, &script] { _evaluateJavascript(script); }, Qt::BlockingQueuedConnection);
}

QString WebJSBridgeBase::_serializeMessage(const QJsonValue &message, bool pretty)
{
    const QJsonDocument::JsonFormat format = pretty ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (message.isObject() || message.isArray()) {
        const QJsonDocument document =
            message.isObject() ? QJsonDocument(message.toObject()) : QJsonDocument(message.toArray());
        QByteArray text = document.toJson(format);
        // Indented output ends with a line break, which would show up in the log.
        if (text.endsWith('\n'))
            text.chop(1);
        return QString::fromUtf8(text);
    }
    // A document holds only objects and lists: write the value as a one-element list and unwrap it.
    const QByteArray text = QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact);
    // Cuts the two brackets off: 5 is written as [5] and comes back as 5.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

std::optional<QJsonValue> WebJSBridgeBase::_deserializeMessageJSON(const QString &messageJSON)
{
    // Wrapped in a list so that a scalar parses too; anything but exactly one value is no message.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + messageJSON.toUtf8() + ']', &error);
    // The text 1,2 parses as a list of two and empty text as a list of none; both give nothing.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}
