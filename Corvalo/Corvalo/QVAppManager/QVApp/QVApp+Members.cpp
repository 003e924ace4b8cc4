/*
 * Maintains the live, speaking and hand-up member lists as people join, leave and change state.
 * Additions go through addOrReplace(), which swaps in a member whose open id is already listed,
 * places a new teacher by rule and appends others. The hand-up list is also a queue, so its
 * changes refresh one-based rankings and, for the local user, m_serialNumber. Edits run inside
 * withLock(). speakType() and serialNumber() report where the local user stands.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include "Corvalo/Models/QVModelJson.h"

namespace {

// The list code dereferences entries and compares open ids without further checks, so a null
// member or one without an id must not get in.
bool usable(const QVMember &member)
{
    return member && !WJ::wj_isEmpty(member->openID);
}

qsizetype indexOf(const QList<QVMember> &users, const QString &openID)
{
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (users[i]->openID == openID)
            return i;
    }
    return -1;
}

enum class TeacherPlace { AfterLastTeacher, AtLastTeacher };

// Replaces a member with the same open id in place and returns its index, or inserts a teacher
// by the rule given (others are appended) and returns -1.
qsizetype addOrReplace(QList<QVMember> &users, const QVMember &member, TeacherPlace place)
{
    // Stays 0 when no teacher is listed, so the first teacher goes to the front.
    qsizetype teacherIndex = 0;
    for (qsizetype i = 0; i < users.size(); ++i) {
        if (users[i]->openID == member->openID) {
            users[i] = member;
            return i;
        }
        // With teachers T1 and T2 followed by a student, a new teacher lands at index 2 under
        // AfterLastTeacher, and at index 1, between T1 and T2, under AtLastTeacher.
        if (users[i]->isTeacher())
            teacherIndex = place == TeacherPlace::AfterLastTeacher ? i + 1 : i;
    }
    if (member->isTeacher())
        users.insert(teacherIndex, member);
    else
        users.append(member);
    return -1;
}

} // namespace

void QVApp::addLiveUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    m_liveUsers.withLock(
        [&](QList<QVMember> &users) { addOrReplace(users, member, TeacherPlace::AfterLastTeacher); });
}

void QVApp::addSpeakUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    m_speakUsers.withLock(
        [&](QList<QVMember> &users) { addOrReplace(users, member, TeacherPlace::AtLastTeacher); });
}

void QVApp::addHandupUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    const QString me = openID();
    m_handupUsers.withLock([&](QList<QVMember> &users) {
        const qsizetype countBefore = users.size();
        const qsizetype replaced = addOrReplace(users, member, TeacherPlace::AtLastTeacher);
        if (replaced >= 0) {
            // A member already listed keeps its place; nothing else changes.
            member->ranking = quint64(replaced + 1);
            return;
        }
        // A teacher is inserted ahead of others and shifts them, so the whole list is renumbered.
        // Anyone else is appended and takes the next number, 4 after three entries.
        if (member->isTeacher())
            renumberHandupUsers(users);
        else
            member->ranking = quint64(countBefore + 1);
        if (member->openID != me)
            return;
        m_serialNumber = qint64(member->ranking.load());
        // Both checks run in this order, so code 3 from handupState replaces code 6 from banState
        // when both states are 1.
        if (member->banState == 1)
            m_speakType = 6;
        if (member->handupState == 1)
            m_speakType = 3;
    });
}

// Must run inside m_handupUsers.withLock(), as its callers do. openID() takes the identity lock
// while the list is held, so code that holds the identity lock must not wait for this list.
void QVApp::renumberHandupUsers(QList<QVMember> &users)
{
    const QString me = openID();
    for (qsizetype i = 0; i < users.size(); ++i) {
        users[i]->ranking = quint64(i + 1);
        if (users[i]->openID == me)
            m_serialNumber = i + 1;
    }
}

void QVApp::removeLiveUsersWithOpenID(const QString &openID)
{
    if (WJ::wj_isEmpty(openID))
        return;
    m_liveUsers.withLock([&](QList<QVMember> &users) {
        if (const qsizetype i = indexOf(users, openID); i >= 0)
            users.removeAt(i);
    });
}

void QVApp::removeSpeakUsersWithOpenID(const QString &openID)
{
    if (WJ::wj_isEmpty(openID))
        return;
    m_speakUsers.withLock([&](QList<QVMember> &users) {
        if (const qsizetype i = indexOf(users, openID); i >= 0)
            users.removeAt(i);
    });
}

void QVApp::removeHandupUsersWithOpenID(const QString &openID)
{
    if (WJ::wj_isEmpty(openID))
        return;
    m_handupUsers.withLock([&](QList<QVMember> &users) {
        if (const qsizetype i = indexOf(users, openID); i >= 0)
            users.removeAt(i);
        // Everyone behind the removed entry moves up by one, so rankings are rebuilt before the
        // lock is released.
        renumberHandupUsers(users);
    });
}

void QVApp::removeLiveUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    // Matches by QVMember's own equality, not by open id as removeLiveUsersWithOpenID() does.
    m_liveUsers.withLock([&](QList<QVMember> &users) { users.removeOne(member); });
}

void QVApp::removeSpeakUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    m_speakUsers.withLock([&](QList<QVMember> &users) { users.removeOne(member); });
}

void QVApp::removeHandupUsersWithModel(const QVMember &member)
{
    if (!usable(member))
        return;
    // Goes by open id so that the rest of the queue is renumbered too.
    removeHandupUsersWithOpenID(member->openID);
}

QVMember QVApp::getUserWithOpenID(const QString &openID, const QVMemberList &users) const
{
    return users.find(openID);
}

// A user who is not in the live list is reported as 1.
qint64 QVApp::getUserMICWithOpenID(const QString &openID) const
{
    const QVMember member = m_liveUsers.find(openID);
    return member ? member->micState.load() : 1;
}

void QVApp::changeUserType(int index, const QVMember &member, qint64 value)
{
    if (member)
        member->setStateByIndex(index, value);
}

void QVApp::changeSpeakType(int index, const QString &openID, qint64 value)
{
    // The same person can be in more than one list, so all three are searched. The locks are taken
    // one after another, not nested.
    for (QVMemberList *list : {&m_liveUsers, &m_handupUsers, &m_speakUsers}) {
        list->withLock([&](QList<QVMember> &users) {
            if (const qsizetype i = indexOf(users, openID); i >= 0)
                changeUserType(index, users[i], value);
        });
    }
}

// A stored 0 means not yet set. The derived code is 1 only when liveState is 2 and canHandup is 1,
// otherwise 2. It is then stored, so later calls return it without looking at the channel again
// while it stays non-zero.
qint64 QVApp::speakType()
{
    if (m_speakType != 0)
        return m_speakType;
    qint64 derived = 2;
    if (m_channelInfo && m_channelInfo->liveState == 2)
        derived = m_channelInfo->canHandup == 1 ? 1 : 2;
    // A code set meanwhile on another thread wins over the derived one.
    qint64 unset = 0;
    m_speakType.compare_exchange_strong(unset, derived);
    return m_speakType;
}

// Queue positions start at 1, so an unset 0 is reported as 1.
qint64 QVApp::serialNumber() const
{
    return std::max<qint64>(1, m_serialNumber);
}
