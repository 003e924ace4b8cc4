// The kit's reports, all made on the main thread. Calls not overridden are ignored.
#pragma once

#include <QSize>
#include <QString>

class ThunderEngine;

class ThunderEventDelegate
{
public:
    virtual ~ThunderEventDelegate() = default;

    // Main thread.
    virtual void thunderEngineOnJoinRoomSuccess(ThunderEngine *engine, const QString &room,
                                                const QString &uid, int elapsed)
    {}
    virtual void thunderEngineOnRemoteVideoStopped(ThunderEngine *engine, bool stopped, const QString &uid) {}
    // A remote video shows its first frame.
    virtual void thunderEngineOnRemoteVideoPlay(ThunderEngine *engine, const QString &uid, QSize size,
                                                int elapsed)
    {}
    virtual void thunderEngineOnAudioInputDeviceTestVolume(ThunderEngine *engine, unsigned volume) {}
    virtual void thunderEngineOnLocalVideoStatusChanged(ThunderEngine *engine, int status, int error) {}
};
