/*
 * Guards a list of QVariant values with a reader-writer lock: reads share it and changes hold it
 * alone. Invalid objects are never stored, and a bad index does not reach the list. Each call
 * locks by itself, so another thread may change the list between count() and objectAtIndex().
 */
#include "Corvalo/Tools/QVSafeMutableArray/QVSafeMutableArray.h"

#include <mutex>
#include <shared_mutex>

namespace {

bool inRange(qsizetype index, qsizetype count)
{
    return index >= 0 && index < count;
}

} // namespace

// One lock serves every array in the process. It is not recursive, so a method holding it must not
// call another that takes it.
std::shared_mutex &QVSafeMutableArray::syncQueue()
{
    static std::shared_mutex lock;
    return lock;
}

QVSafeMutableArray::QVSafeMutableArray()
{
    m_objects.reserve(10);
}

qsizetype QVSafeMutableArray::count() const
{
    std::shared_lock guard(syncQueue());
    return m_objects.size();
}

QVariant QVSafeMutableArray::objectAtIndex(qsizetype index) const
{
    std::shared_lock guard(syncQueue());
    return inRange(index, m_objects.size()) ? m_objects.at(index) : QVariant();
}

qsizetype QVSafeMutableArray::indexOfObject(const QVariant &object) const
{
    if (!object.isValid())
        return NotFound;
    std::shared_lock guard(syncQueue());
    const qsizetype index = m_objects.indexOf(object);
    return index < 0 ? NotFound : index;
}

void QVSafeMutableArray::addObject(const QVariant &object)
{
    if (!object.isValid())
        return;
    std::unique_lock guard(syncQueue());
    m_objects.append(object);
}

void QVSafeMutableArray::insertObject(const QVariant &object, qsizetype index)
{
    if (!object.isValid())
        return;
    std::unique_lock guard(syncQueue());
    // An index outside the list appends: with three objects, -1, 3 and 7 all insert at the end.
    m_objects.insert(inRange(index, m_objects.size()) ? index : m_objects.size(), object);
}

void QVSafeMutableArray::removeObjectAtIndex(qsizetype index)
{
    std::unique_lock guard(syncQueue());
    if (inRange(index, m_objects.size()))
        m_objects.removeAt(index);
}

void QVSafeMutableArray::removeLastObject()
{
    std::unique_lock guard(syncQueue());
    if (!m_objects.isEmpty())
        m_objects.removeLast();
}

void QVSafeMutableArray::replaceObjectAtIndex(qsizetype index, const QVariant &object)
{
    if (!object.isValid())
        return;
    std::unique_lock guard(syncQueue());
    // Unlike insertObject, an index equal to the size is ignored here.
    if (inRange(index, m_objects.size()))
        m_objects[index] = object;
}

void QVSafeMutableArray::removeAllObjects()
{
    std::unique_lock guard(syncQueue());
    m_objects.clear();
}
