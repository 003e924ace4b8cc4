// Member arrival and departure. A departure leaves the three member lists at once, on the
// messaging link's thread; an arrival fetches the member's record without holding that thread,
// and the records are applied on the main thread in the order the arrivals came, a departure
// that came meanwhile winning over its member's pending arrival.
#pragma once

#include "Corvalo/Classroom/Relay/QVClassroomRelay.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>

#include <deque>
#include <mutex>

class QVClassroomSession;

class QVClassroomPresence final : public QObject, public QVClassroomPresenceSink
{
    Q_OBJECT

public:
    // Main thread.
    explicit QVClassroomPresence(QVClassroomSession &session);

    // Messaging link's thread. Each frame is checked against the classroom and the user QVApp
    // names when it arrives: a launch into another lesson changes them while the window stays.
    void onlineOrOffline(const QJsonObject &data, bool on) override;

    // Main thread: arrivals whose record has not been applied yet.
    qsizetype pendingArrivals() const { return qsizetype(m_arrivals.size()); }

private:
    struct Arrival
    {
        quint64 sequence = 0;
        QString openID;
        bool answered = false;
        QVMember record; // nullptr: the request failed or was refused
    };

    // Main thread.
    void arrive(quint64 sequence, const QString &openID);
    void applyAnswered();
    void apply(const Arrival &arrival);
    void rereadHandupAndSpeakers();
    void redraw();

    QVClassroomSession &m_session;
    mutable std::mutex m_lock; // guards the departure marks
    quint64 m_nextSequence = 1;
    QHash<QString, quint64> m_departedAt; // member -> sequence of its last departure
    std::deque<Arrival> m_arrivals;       // main thread, in arrival order
};
