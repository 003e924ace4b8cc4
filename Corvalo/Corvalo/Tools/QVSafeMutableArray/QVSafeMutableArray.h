// An array of values that several threads may use at once.
#pragma once

#include <QList>
#include <QVariant>

#include <limits>
#include <shared_mutex>

// Any thread. Reads share one process-wide reader-writer lock and writes take it exclusively, so
// a read on any thread sees every write made before it, and a write to one array also holds up
// the reads of the others. An invalid QVariant stands for nil.
class QVSafeMutableArray
{
public:
    static constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

    QVSafeMutableArray();

    // The one reader-writer lock of every array, like one queue for all of them.
    static std::shared_mutex &syncQueue();

    qsizetype count() const;
    // An invalid QVariant for an index at or beyond the count.
    QVariant objectAtIndex(qsizetype index) const;
    // The first index of an equal element; NotFound for nil or an element not present.
    qsizetype indexOfObject(const QVariant &object) const;

    // nil is ignored.
    void addObject(const QVariant &object);
    // At the end when the index lies beyond the count; nil is ignored.
    void insertObject(const QVariant &object, qsizetype index);
    // An index at or beyond the count is ignored.
    void removeObjectAtIndex(qsizetype index);
    // An empty array is left alone.
    void removeLastObject();
    // nil or an index at or beyond the count is ignored.
    void replaceObjectAtIndex(qsizetype index, const QVariant &object);
    void removeAllObjects();

private:
    QList<QVariant> m_objects;
};
