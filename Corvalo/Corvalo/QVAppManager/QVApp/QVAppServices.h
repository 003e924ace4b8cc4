// What QVApp asks of the windows, the media facade and the service client. The piece that owns
// each installs it at start-up; until then QVApp does without (no window, no volume applied, no
// session refresh sent).
#pragma once

#include <QString>

class QWidget;

// Main thread.
class QVWindowFactory
{
public:
    virtual ~QVWindowFactory() = default;
    // A new top-level window controller of the named storyboard: "Login", "Timetable" or
    // "Classroom". It deletes itself when its window is closed.
    virtual QWidget *instantiateInitialController(const QString &storyboard) = 0;
};

// Main thread.
class QVMediaVolume
{
public:
    virtual ~QVMediaVolume() = default;
    virtual void setRecordingVolume(qint64 volume) = 0;
    virtual void setPlayoutVolume(qint64 volume) = 0;
};

// Main thread.
class QVSessionKeeper
{
public:
    virtual ~QVSessionKeeper() = default;
    // The session keep-alive request of the classroom service.
    virtual void autoRefreshUserSession() = 0;
};
