// The traffic log of the bridge and the log filter that keeps secrets out of it.
#include "QVJBLogging.h"
#include "WebJSBridgeBase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

using namespace Qt::StringLiterals;

// Both the traffic log and the warnings go to this category, so Qt's logging rules can filter them
// by its name.
Q_LOGGING_CATEGORY(lcQVJSBridge, "qvjsbridge")

namespace {

std::atomic<bool> loggingEnabled{false};
std::atomic<qint32> maxLogLength{500};

// Guards logFilter, which one thread may replace while another is logging.
QMutex filterMutex;
QVJBLogFilter logFilter;

// Returns a copy, so that the lock is released before the filter runs.
QVJBLogFilter currentFilter()
{
    QMutexLocker locker(&filterMutex);
    return logFilter;
}

// Declared ahead because filteredText() and filtered() call each other.
QJsonValue filtered(const QJsonValue &value, const QVJBLogFilter &filter);

// Text that holds a JSON object or list (a launch payload handed over as text) is filtered inside.
QJsonValue filteredText(const QString &text, const QVJBLogFilter &filter)
{
    // A cheap look at the first character spares plain text the parse. Text such as [draft passes
    // it, fails to parse and is returned unchanged.
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
        return text;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return text;
    const QJsonValue inner =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return WebJSBridgeBase::_serializeMessage(filtered(inner, filter), false);
}

QJsonValue filtered(const QJsonValue &value, const QVJBLogFilter &filter)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        QJsonObject object = value.toObject();
        // Children come first, so the filter receives an object whose nested values are already
        // filtered. What it returns is not filtered again.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = filtered(it.value(), filter);
        return filter(object);
    }
    case QJsonValue::Array: {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = filtered(*it, filter);
        return array;
    }
    case QJsonValue::String:
        return filteredText(value.toString(), filter);
    default:
        return value;
    }
}

} // namespace

namespace QVJBLogging {

QString describe(const QJsonValue &value)
{
    const QVJBLogFilter filter = currentFilter();
    const QJsonValue shown = filter ? filtered(value, filter) : value;
    // Strings are shown bare, without quotes or escapes; other values become indented JSON.
    return shown.isString() ? shown.toString() : WebJSBridgeBase::_serializeMessage(shown, true);
}

void warn(const QString &line)
{
    qCWarning(lcQVJSBridge).noquote() << line;
}

} // namespace QVJBLogging

void WebJSBridgeBase::enableLogging()
{
    loggingEnabled = true;
}

bool WebJSBridgeBase::isLoggingEnabled()
{
    return loggingEnabled;
}

void WebJSBridgeBase::setLogMaxLength(qint32 length)
{
    maxLogLength = length;
}

qint32 WebJSBridgeBase::logMaxLength()
{
    return maxLogLength;
}

void WebJSBridgeBase::setLogFilter(QVJBLogFilter filter)
{
    QMutexLocker locker(&filterMutex);
    logFilter = std::move(filter);
}

void WebJSBridgeBase::_log(const QString &action, const QJsonValue &json)
{
    // Leaving before describe() saves filtering and serializing while the log is off. Warnings do
    // not pass through here and do not depend on this switch.
    if (!loggingEnabled)
        return;
    const QString text = QVJBLogging::describe(json);
    // Read once, so that the test and the cut use the same limit. With 500, a text of 620
    // characters keeps its first 500 and gets the [...] mark; one of exactly 500 stays whole.
    const qint32 length = maxLogLength;
    // Passing both texts in one arg() call keeps a %1 or %2 inside the message from being
    // replaced.
    if (text.size() > length)
        qCInfo(lcQVJSBridge).noquote() << u"QVJB %1: %2 [...]"_s.arg(action, text.left(length));
    else
        qCInfo(lcQVJSBridge).noquote() << u"QVJB %1: %2"_s.arg(action, text);
}

void WebJSBridgeBase::logUnkownMessage(const QUrl &url) const
{
    QVJBLogging::warn(u"QVJSBridge: WARNING: Received unknown QVJSBridge command %1"_s.arg(
        url.toString(QUrl::FullyEncoded)));
}
