/*
 * Converts loosely typed JSON values into text, integers and booleans, and writes a field only
 * when the conversion succeeds. The read overloads all rest on text(), integer() or flag(), which
 * return nothing for unusable input, so a model's defaults survive missing keys. Integers avoid a
 * detour through double wherever precision could be lost.
 */
#include "Corvalo/Models/QVModelJson.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace QVModelJson {

namespace {

// Doubles below this size hold every integer exactly, so a whole one reads the same either way.
constexpr double kExactDoubles = 9007199254740992.0; // 2^53

// Qt keeps a JSON integer that fits 64 bits as an integer, everything else as a double. Only past
// 2^53 does telling the two apart take the slow road through QVariant.
std::optional<qint64> exactInteger(const QJsonValue &value)
{
    const double d = value.toDouble();
    if (std::abs(d) < kExactDoubles) {
        // Negative zero is left to the double path, so text() can keep its sign.
        const bool whole = std::trunc(d) == d && !(d == 0 && std::signbit(d)); // -0 is a double
        return whole ? std::optional<qint64>(qint64(d)) : std::nullopt;
    }
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::nullopt;
}

std::optional<qint64> truncated(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    // The limits differ on purpose: -2^63 is exact as a double and fits, but the maximum rounds up
    // to 2^63, which does not fit and must be excluded.
    if (t < double(std::numeric_limits<qint64>::min()) || t >= double(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(t);
}

std::optional<qint64> integerFromText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // Tried as an integer first so that long ids keep all their digits; "1.9" fails here and is
    // then read as a double and cut to 1.
    const qint64 exact = t.toLongLong(&ok);
    if (ok)
        return exact;
    const double d = t.toDouble(&ok);
    if (ok)
        return truncated(d);
    return std::nullopt;
}

} // namespace

std::optional<QString> text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (const auto exact = exactInteger(value))
            return QString::number(*exact);
        // Gives the shortest digits that read back as the same double, so 0.1 becomes "0.1".
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integer(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        if (const auto exact = exactInteger(value))
            return exact;
        return truncated(value.toDouble());
    case QJsonValue::String:
        return integerFromText(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

std::optional<bool> flag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isString()) {
        const QString t = value.toString().trimmed();
        if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
    }
    // Text other than true or false ends up here too: "2" gives true, while "yes" is no number and
    // gives nothing.
    if (const auto n = integer(value))
        return *n != 0;
    return std::nullopt;
}

void read(const QJsonValue &value, QString &field)
{
    // A missing key arrives as an undefined value, for which text() returns nothing, so the field
    // is left alone.
    if (auto v = text(value))
        field = std::move(*v);
}

void read(const QJsonValue &value, qint64 &field)
{
    if (const auto v = integer(value))
        field = *v;
}

void read(const QJsonValue &value, bool &field)
{
    if (const auto v = flag(value))
        field = *v;
}

void read(QJsonValueConstRef value, QString &field)
{
    if (value.type() == QJsonValue::String)
        field = value.toString();
    else
        read(QJsonValue(value), field);
}

void read(const QJsonObject &json, QLatin1StringView key, QString &field)
{
    read(json.value(key), field);
}

void read(const QJsonObject &json, QLatin1StringView key, qint64 &field)
{
    read(json.value(key), field);
}

void read(const QJsonObject &json, QLatin1StringView key, quint64 &field)
{
    // Negative numbers are dropped because the cast would wrap -1 to the largest quint64. Values
    // above the qint64 maximum are dropped as well, since integer() cannot return them.
    if (const auto v = integer(json.value(key)); v && *v >= 0)
        field = quint64(*v);
}

void read(const QJsonObject &json, QLatin1StringView key, std::atomic<qint64> &field)
{
    // The conversion is finished before the single atomic store, so other threads see either the
    // old value or the new one.
    if (const auto v = integer(json.value(key)))
        field = *v;
}

void read(const QJsonObject &json, QLatin1StringView key, std::atomic<quint64> &field)
{
    if (const auto v = integer(json.value(key)); v && *v >= 0)
        field = quint64(*v);
}

void read(const QJsonObject &json, QLatin1StringView key, bool &field)
{
    read(json.value(key), field);
}

std::optional<QJsonObject> object(const QJsonObject &json, QLatin1StringView key)
{
    return object(json.value(key));
}

std::optional<QJsonObject> object(QJsonValueConstRef value)
{
    if (value.type() != QJsonValue::Object)
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> object(const QJsonValue &value)
{
    // Arrays, text and null all count as no object, which lets callers leave their pointer unset.
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace QVModelJson
