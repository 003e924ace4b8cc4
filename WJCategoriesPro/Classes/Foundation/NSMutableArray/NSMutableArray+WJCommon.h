// Small changes to growable lists: pops, appends that ignore nil, reverse and shuffle.
#pragma once

#include "Foundation/NSArray/NSArray+WJCommon.h"

#include <QList>
#include <QVariant>

#include <optional>
#include <utility>

namespace WJ {

// Any thread: a list keeps Qt's rules (one writer, no concurrent readers meanwhile).

template<class T> void wj_removeFirstObject(QList<T> &list)
{
    if (!list.isEmpty())
        list.removeFirst();
}

template<class T> void wj_removeLastObject(QList<T> &list)
{
    if (!list.isEmpty())
        list.removeLast();
}

/// Removes and gives the first element; nullopt when empty.
template<class T> std::optional<T> wj_popFirstObject(QList<T> &list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.takeFirst();
}

/// Removes and gives the last element; nullopt when empty.
template<class T> std::optional<T> wj_popLastObject(QList<T> &list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list.takeLast();
}

/// Appends; nil is ignored.
template<class T> void wj_appendObject(QList<T> &list, const T &element)
{
    safeAddObject(list, element);
}

/// Inserts at the front; nil is ignored.
template<class T> void wj_prependObject(QList<T> &list, const T &element)
{
    safeInsertObject(list, element, 0);
}

/// Appends every element of the other list.
template<class T> void wj_appendObjects(QList<T> &list, const QList<T> &elements)
{
    for (const T &element : elements)
        safeAddObject(list, element);
}

/// Inserts the other list's elements at index, index + 1, ...; past the end nothing is inserted.
template<class T> void wj_insertObjects(QList<T> &list, const QList<T> &elements, std::uint64_t index)
{
    for (const T &element : elements) {
        const qsizetype before = list.size();
        safeInsertObject(list, element, index);
        if (list.size() != before)
            ++index;
    }
}

/// Puts the other list's elements before the old ones, in their own order.
template<class T> void wj_prependObjects(QList<T> &list, const QList<T> &elements)
{
    wj_insertObjects(list, elements, 0);
}

template<class T> void wj_reverse(QList<T> &list)
{
    const qsizetype count = list.size();
    for (qsizetype i = 0; i < count / 2; ++i)
        list.swapItemsAt(i, count - 1 - i);
}

/// A uniform shuffle (Fisher-Yates from the back).
template<class T> void wj_shuffle(QList<T> &list)
{
    for (qsizetype n = list.size(); n > 1;) {
        const qsizetype j = *randomIndex(n);
        --n;
        list.swapItemsAt(n, j);
    }
}

} // namespace WJ
