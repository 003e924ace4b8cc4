// Reads that never fail and small helpers on lists (QList<T>, above all QVariantList).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <type_traits>

namespace WJ {

// Any thread: a list keeps Qt's rules (one writer, no concurrent readers meanwhile).

namespace detail {

/// What counts as nil in a list: an invalid QVariant, a null pointer or smart pointer. Values of
/// other types are never nil.
template<class T> bool isNil(const T &value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return !value.isValid();
    else if constexpr (requires { value == nullptr; })
        return value == nullptr;
    else
        return false;
}

} // namespace detail

/// The element at the index, or nullopt when the index is not below the count. The index is
/// unsigned, so a negative index converted by the caller is out of range too.
template<class T> std::optional<T> wj_objectAtIndex(const QList<T> &list, std::uint64_t index)
{
    if (index >= std::uint64_t(list.size()))
        return std::nullopt;
    return list.at(qsizetype(index));
}

/// The element at the index, or an invalid (missing) QVariant outside the list.
inline QVariant wj_objectAtIndex(const QVariantList &list, std::uint64_t index)
{
    return index < std::uint64_t(list.size()) ? list.at(qsizetype(index)) : QVariant();
}

/// Bounds-checked read for lists indexed by outside data (a message, a setting, a click).
template<class T> std::optional<T> safeObjectIndex(const QList<T> &list, std::uint64_t index)
{
    return wj_objectAtIndex(list, index);
}
inline QVariant safeObjectIndex(const QVariantList &list, std::uint64_t index)
{
    return wj_objectAtIndex(list, index);
}

/// Inserts when the element is not nil and the index is at most the count (the count appends);
/// otherwise does nothing. Callers that must know compare counts.
template<class T> void safeInsertObject(QList<T> &list, const T &element, std::uint64_t index)
{
    if (detail::isNil(element) || index > std::uint64_t(list.size()))
        return;
    list.insert(qsizetype(index), element);
}

/// Appends when the element is not nil.
template<class T> void safeAddObject(QList<T> &list, const T &element)
{
    if (!detail::isNil(element))
        list.append(element);
}

/// True when the list has at least one element.
template<class T> bool wj_isSafe(const QList<T> &list)
{
    return !list.isEmpty();
}

/// A uniformly random element; nullopt (or a missing QVariant) for an empty list.
std::optional<qsizetype> randomIndex(qsizetype count);
template<class T> std::optional<T> wj_randomObject(const QList<T> &list)
{
    const auto at = randomIndex(list.size());
    return at ? std::optional<T>(list.at(*at)) : std::nullopt;
}
inline QVariant wj_randomObject(const QVariantList &list)
{
    const auto at = randomIndex(list.size());
    return at ? list.at(*at) : QVariant();
}

/// A list read from an XML or binary property list; nullopt when unreadable or not a list.
std::optional<QVariantList> wj_arrayWithPlistData(const QByteArray &data);
std::optional<QVariantList> wj_arrayWithPlistString(const QString &text);
/// The list as a binary property list; nullopt when an element has no property-list form.
std::optional<QByteArray> wj_plistData(const QVariantList &list);
/// The list as an XML property list text.
std::optional<QString> wj_plistString(const QVariantList &list);

/// Compact JSON text ("/" as "\/"); nullopt when an element is no JSON value.
std::optional<QString> wj_jsonStringEncoded(const QVariantList &list);
/// Indented JSON text with sorted keys.
std::optional<QString> wj_jsonPrettyStringEncoded(const QVariantList &list);

} // namespace WJ
