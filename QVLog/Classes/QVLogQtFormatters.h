// fmt formatters so that log statements take Qt's text, data and collection types directly.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <fmt/format.h>

#include <string_view>

namespace QVLogDetail {
// Pretty JSON where the value is valid JSON, Qt's own description otherwise.
QByteArray describeUtf8(const QVariant &value);
} // namespace QVLogDetail

// Only format() is replaced; parse() comes from the string_view formatter, so width and alignment
// work on Qt text: "{:>6}" prints "abc" with three blanks before it.
template<> struct fmt::formatter<QString> : fmt::formatter<std::string_view>
{
    template<typename Context> auto format(const QString &text, Context &ctx) const
    {
        // The bytes need a name of their own: the view only points at them, and they must live
        // until the base has written them out.
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(utf8.constData(), utf8.size()), ctx);
    }
};

template<> struct fmt::formatter<QByteArray> : fmt::formatter<std::string_view>
{
    template<typename Context> auto format(const QByteArray &bytes, Context &ctx) const
    {
        // The bytes go out without conversion; their length is passed along, so a zero byte does
        // not end the text.
        return fmt::formatter<std::string_view>::format(std::string_view(bytes.constData(), bytes.size()),
                                                        ctx);
    }
};

template<> struct fmt::formatter<QUrl> : fmt::formatter<QString>
{
    template<typename Context> auto format(const QUrl &url, Context &ctx) const
    {
        return fmt::formatter<QString>::format(url.toString(), ctx);
    }
};

// Collections and JSON values are described the way the log shows collections.
template<typename T> struct QVLogDescribedFormatter : fmt::formatter<QByteArray>
{
    template<typename Context> auto format(const T &value, Context &ctx) const
    {
        // fromValue() gives the different types one common form for describeUtf8(); the returned
        // bytes are a temporary that lives until the base call ends.
        return fmt::formatter<QByteArray>::format(QVLogDetail::describeUtf8(QVariant::fromValue(value)), ctx);
    }
};

// Each type needs its own specialisation, since fmt looks up the exact type; a new one can inherit
// QVLogDescribedFormatter if QVariant can hold it.
template<> struct fmt::formatter<QVariant> : QVLogDescribedFormatter<QVariant>
{
};
template<> struct fmt::formatter<QVariantMap> : QVLogDescribedFormatter<QVariantMap>
{
};
template<> struct fmt::formatter<QVariantList> : QVLogDescribedFormatter<QVariantList>
{
};
template<> struct fmt::formatter<QStringList> : QVLogDescribedFormatter<QStringList>
{
};
template<> struct fmt::formatter<QJsonValue> : QVLogDescribedFormatter<QJsonValue>
{
};
template<> struct fmt::formatter<QJsonObject> : QVLogDescribedFormatter<QJsonObject>
{
};
template<> struct fmt::formatter<QJsonArray> : QVLogDescribedFormatter<QJsonArray>
{
};
template<> struct fmt::formatter<QJsonDocument> : QVLogDescribedFormatter<QJsonDocument>
{
};
