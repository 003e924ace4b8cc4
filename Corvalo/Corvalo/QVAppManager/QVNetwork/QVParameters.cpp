/*
 * Keeps request parameters as a list of name and value pairs and turns them into a form body or a
 * map. Setters go through put(), which allows one entry per name, so the body follows the order in
 * which names were first set, while the map is sorted by name.
 */
#include "QVParameters.h"

#include <QUrl>

void QVParameters::set(const QString &name, const QString &value)
{
    if (value.isNull())
        remove(name);
    else
        put(name, value);
}

void QVParameters::set(const QString &name, qint64 value)
{
    put(name, value);
}

void QVParameters::put(const QString &name, const QVariant &value)
{
    // A name set again keeps its place: a=1, b=2, then a=3 encodes as a=3&b=2.
    for (auto &entry : m_entries) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({name, value});
}

void QVParameters::remove(const QString &name)
{
    m_entries.removeIf([&name](const auto &entry) { return entry.first == name; });
}

bool QVParameters::contains(const QString &name) const
{
    return text(name).has_value();
}

std::optional<QString> QVParameters::text(const QString &name) const
{
    for (const auto &[key, value] : m_entries) {
        if (key == name)
            return value.toString();
    }
    return std::nullopt;
}

QByteArray QVParameters::formEncoded() const
{
    QByteArray out;
    for (const auto &[name, value] : m_entries) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value.toString());
    }
    return out;
}

QVariantMap QVParameters::toVariantMap() const
{
    QVariantMap map;
    for (const auto &[name, value] : m_entries)
        map.insert(name, value);
    return map;
}
