// The coercing readers that fill every model from service JSON. The services are loose about
// types: numbers arrive as text and text as numbers, flags as 0/1, "0"/"1" or booleans. A key that
// is missing or null leaves the field as it is; a value of an unusable kind does too.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <atomic>
#include <optional>

namespace QVModelJson {

// Text as it stands; an integer as its exact decimal text (open ids run to 13 digits and more,
// so they never pass through a double); another number as decimal text without an exponent;
// true/false as "1"/"0".
std::optional<QString> text(const QJsonValue &value);
// A number (a fraction is cut toward zero); numeric text read the same way; true/false as 1/0.
std::optional<qint64> integer(const QJsonValue &value);
// A boolean; a number or numeric text is true when it is not 0; "true" and "false" in any case.
std::optional<bool> flag(const QJsonValue &value);

// The same readers for a value already in hand, as a walk over an object's entries finds it.
void read(const QJsonValue &value, QString &field);
void read(const QJsonValue &value, qint64 &field);
void read(const QJsonValue &value, bool &field);
// An object's entry read where it stands: text and objects without a copy of the value first.
void read(QJsonValueConstRef value, QString &field);
std::optional<QJsonObject> object(QJsonValueConstRef value);

void read(const QJsonObject &json, QLatin1StringView key, QString &field);
void read(const QJsonObject &json, QLatin1StringView key, qint64 &field);
void read(const QJsonObject &json, QLatin1StringView key, quint64 &field);
void read(const QJsonObject &json, QLatin1StringView key, std::atomic<qint64> &field);
void read(const QJsonObject &json, QLatin1StringView key, std::atomic<quint64> &field);
void read(const QJsonObject &json, QLatin1StringView key, bool &field);

// The nested object under the key, when there is one.
std::optional<QJsonObject> object(const QJsonObject &json, QLatin1StringView key);
std::optional<QJsonObject> object(const QJsonValue &value);

} // namespace QVModelJson
