// One of QVApp's classroom member lists with its lock.
#pragma once

#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/QVAppManager/WJLock/WJLock.h"

#include <QList>

#include <memory>
#include <mutex>

using QVMember = std::shared_ptr<QVChannelUserModel>;

// Any thread. Every operation holds the list's lock for its whole duration. The lock is not
// recursive: code inside withLock() must not call any operation of the same list, and no code
// holds two list locks at once.
class QVMemberList
{
public:
    QVMemberList() = default;
    QVMemberList(const QVMemberList &) = delete;
    QVMemberList &operator=(const QVMemberList &) = delete;

    QList<QVMember> snapshot() const;
    qsizetype count() const;
    // nullptr for an index outside the list.
    QVMember at(qsizetype index) const;
    // The first member with the open id, or nullptr.
    QVMember find(const QString &openID) const;
    void removeAll();

    // Runs fn(QList<QVMember>&) under the lock, for enumerations and multi-step changes.
    template<typename Fn> decltype(auto) withLock(Fn &&fn)
    {
        std::lock_guard guard(*m_lock);
        return fn(m_users);
    }
    template<typename Fn> decltype(auto) withLock(Fn &&fn) const
    {
        std::lock_guard guard(*m_lock);
        return fn(std::as_const(m_users));
    }

    WJLocking &lock() const { return *m_lock; }

private:
    const std::unique_ptr<WJLock> m_lock = WJLockCreate();
    QList<QVMember> m_users;
};
