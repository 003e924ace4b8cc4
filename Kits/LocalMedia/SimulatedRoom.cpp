/*
 * Holds the made-up remote users behind a mutex, and their video patterns in a separate table. The
 * two are independent: removing a user or clearing the room leaves the pattern in place, and a
 * returning user gets the same feed.
 */
#include "LocalMedia/SimulatedRoom.h"

#include "LocalMedia/VideoFeed.h"

namespace LocalMedia {

SimulatedRoom::SimulatedRoom() = default;
SimulatedRoom::~SimulatedRoom() = default;

void SimulatedRoom::setUser(const QString &uid, bool audio, bool video)
{
    std::lock_guard lock(m_mutex);
    // A known uid has its flags replaced.
    m_users.insert(uid, {audio, video});
}

void SimulatedRoom::removeUser(const QString &uid)
{
    std::lock_guard lock(m_mutex);
    m_users.remove(uid);
}

void SimulatedRoom::clear()
{
    std::lock_guard lock(m_mutex);
    m_users.clear();
}

bool SimulatedRoom::contains(const QString &uid) const
{
    std::lock_guard lock(m_mutex);
    return m_users.contains(uid);
}

bool SimulatedRoom::hasVideo(const QString &uid) const
{
    std::lock_guard lock(m_mutex);
    // An unknown uid yields a default User, whose video flag is false.
    return m_users.value(uid).video;
}

QStringList SimulatedRoom::users() const
{
    std::lock_guard lock(m_mutex);
    QStringList uids = m_users.keys();
    // QHash has no fixed order; sorting makes the result repeatable.
    uids.sort();
    return uids;
}

PatternFeed *SimulatedRoom::videoOf(const QString &uid)
{
    // This table is not under the mutex, hence the main thread rule. m_feedOwner owns the feeds;
    // the QPointer turns null if one is deleted elsewhere, and a new one is made.
    QPointer<PatternFeed> &feed = m_feeds[uid];
    if (!feed)
        feed = new PatternFeed(uid, &m_feedOwner);
    return feed;
}

} // namespace LocalMedia
