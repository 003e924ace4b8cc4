/*
 * Keeps key-value pairs in one list in order of insertion and finds a key by scanning that list,
 * so a lookup costs time in proportion to the size. Lookup, replacement and removal all rest on
 * the same index search, where -1 means a missing key. Since a key is appended only after that
 * search fails, it stands in the list once.
 */
#include "Foundation/NSDictionary/WJOrderedMap.h"

namespace WJ {

namespace {

// Code that knows only Qt's maps (the log's masking) reads an ordered map as a QVariantMap.
const bool convertsToVariantMap =
    QMetaType::registerConverter<OrderedMap, QVariantMap>(&OrderedMap::toVariantMap);

} // namespace

OrderedMap::OrderedMap(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
    const qsizetype at = indexOf(key);
    if (at < 0)
        m_entries.append({key, value});
    else
        m_entries[at].second = value;
}

QVariant OrderedMap::value(const QString &key) const
{
    const qsizetype at = indexOf(key);
    return at < 0 ? QVariant() : m_entries.at(at).second;
}

bool OrderedMap::contains(const QString &key) const
{
    return indexOf(key) >= 0;
}

QVariant OrderedMap::take(const QString &key)
{
    const qsizetype at = indexOf(key);
    // Later entries move up one place. Inserting the same key again puts it at the end, not back
    // in its old slot.
    return at < 0 ? QVariant() : m_entries.takeAt(at).second;
}

QStringList OrderedMap::keys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        keys.append(entry.first);
    return keys;
}

QVariantMap OrderedMap::toVariantMap() const
{
    QVariantMap map;
    for (const Entry &entry : m_entries)
        map.insert(entry.first, entry.second);
    return map;
}

qsizetype OrderedMap::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == key)
            return i;
    }
    return -1;
}

} // namespace WJ
