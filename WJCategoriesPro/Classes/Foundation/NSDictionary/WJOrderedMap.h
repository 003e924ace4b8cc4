// A dictionary that enumerates its keys in the order they were first inserted.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace WJ {

/// QVariantMap sorts its keys; JSON bodies written by wj_jsonString() keep the order of this map
/// instead. It nests in a QVariant (and in other OrderedMaps and QVariantLists); a QVariant holding
/// one converts to a QVariantMap.
class OrderedMap
{
public:
    using Entry = std::pair<QString, QVariant>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries);

    // Any thread (a map is a plain value).

    /// Replaces the value of a present key in place; appends a new key at the end.
    void insert(const QString &key, const QVariant &value);
    /// The key's value; an invalid QVariant when the key is missing.
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    /// Removes the key and gives its value (invalid when missing).
    QVariant take(const QString &key);
    QStringList keys() const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QVariantMap toVariantMap() const;

    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) { return a.m_entries == b.m_entries; }

private:
    qsizetype indexOf(const QString &key) const;

    QList<Entry> m_entries;
};

} // namespace WJ

Q_DECLARE_METATYPE(WJ::OrderedMap)
