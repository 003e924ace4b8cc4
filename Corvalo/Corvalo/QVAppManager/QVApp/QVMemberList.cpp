/*
 * Reads and clears one shared list of members, handing out copies of the shared pointers, so a
 * result stays usable after the lock is released.
 */
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

QList<QVMember> QVMemberList::snapshot() const
{
    std::lock_guard guard(*m_lock);
    return m_users;
}

qsizetype QVMemberList::count() const
{
    std::lock_guard guard(*m_lock);
    return m_users.size();
}

QVMember QVMemberList::at(qsizetype index) const
{
    std::lock_guard guard(*m_lock);
    // The range check and the read share one lock, so the list can't shrink between them.
    return index >= 0 && index < m_users.size() ? m_users.at(index) : nullptr;
}

QVMember QVMemberList::find(const QString &openID) const
{
    std::lock_guard guard(*m_lock);
    for (const QVMember &m : m_users) {
        if (m->openID == openID)
            return m;
    }
    return nullptr;
}

void QVMemberList::removeAll()
{
    std::lock_guard guard(*m_lock);
    m_users.clear();
}
