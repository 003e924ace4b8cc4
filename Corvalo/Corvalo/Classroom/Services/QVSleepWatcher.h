// System sleep and wake from logind's PrepareForSleep signal on the system bus. Without a bus
// the watcher logs it once and reports nothing.
#pragma once

#include "Corvalo/Classroom/Services/QVClassroomServices.h"

#include <QObject>

// Main thread.
class QVSleepWatcher : public QObject, public QVClassroomSleep
{
    Q_OBJECT

public:
    explicit QVSleepWatcher(QObject *parent = nullptr);
    void setHandler(std::function<void(bool sleeping)> handler) override;
    bool isWatching() const { return m_watching; }

private slots:
    void prepareForSleep(bool sleeping);

private:
    std::function<void(bool)> m_handler;
    bool m_watching = false;
};
