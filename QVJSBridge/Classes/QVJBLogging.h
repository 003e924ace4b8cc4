// Console output of the bridge: its traffic log and its warnings. Internal to the library.
#pragma once

#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcQVJSBridge)

namespace QVJBLogging {

// Any thread.
/// The value as it may be shown: passed through the log filter, and written as pretty JSON unless
/// it is text.
QString describe(const QJsonValue &value);

/// Writes one warning line to the console.
void warn(const QString &line);

} // namespace QVJBLogging
