/*
 * Keeps a mutex-guarded list of call texts that any thread may append to and tests read back.
 * call() and flag() build the texts, so entries have one spelling that a prefix search can rely
 * on.
 */
#include "LocalMedia/KitJournal.h"

namespace LocalMedia {

void KitJournal::record(const QString &entry)
{
    std::lock_guard lock(m_mutex);
    m_entries.append(entry);
}

QStringList KitJournal::entries() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made before the lock is released, so later records don't change what the caller
    // holds.
    return m_entries;
}

QStringList KitJournal::entriesStartingWith(const QString &prefix) const
{
    std::lock_guard lock(m_mutex);
    QStringList found;
    for (const QString &entry : m_entries) {
        if (entry.startsWith(prefix))
            found.append(entry);
    }
    return found;
}

void KitJournal::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

QString call(const QString &name, const QStringList &arguments)
{
    // "setMicVolume" with "50" gives "setMicVolume(50)"; without arguments the brackets stay, as
    // in "stop()".
    return name + u'(' + arguments.join(QStringLiteral(", ")) + u')';
}

QString flag(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace LocalMedia
