// A media room that exists only in this process: remote users are whoever the tests put in it.
#pragma once

#include <mutex>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace LocalMedia {

class PatternFeed;

class SimulatedRoom
{
public:
    SimulatedRoom();
    ~SimulatedRoom();
    SimulatedRoom(const SimulatedRoom &) = delete;
    SimulatedRoom &operator=(const SimulatedRoom &) = delete;

    // Any thread.
    void setUser(const QString &uid, bool audio, bool video);
    void removeUser(const QString &uid);
    void clear();
    bool contains(const QString &uid) const;
    bool hasVideo(const QString &uid) const;
    QStringList users() const;

    // Main thread. The labelled pattern of a remote user's camera, made on first use.
    PatternFeed *videoOf(const QString &uid);

private:
    struct User
    {
        bool audio = false;
        bool video = false;
    };
    mutable std::mutex m_mutex;
    QHash<QString, User> m_users;
    QObject m_feedOwner;
    QHash<QString, QPointer<PatternFeed>> m_feeds;
};

} // namespace LocalMedia
