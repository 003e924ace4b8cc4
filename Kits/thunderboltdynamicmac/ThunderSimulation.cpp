/*
 * Keeps one process-wide record of the simulated kit's journal, room and chosen results, and plays
 * events into the engine. The setters change that record and the getters hand it back, so what one
 * test sets stays until reset(). Events go through report(), which queues a call to the current
 * engine's delegate; without an engine they are dropped.
 */
#include "thunderboltdynamicmac/ThunderSimulation.h"

#include "thunderboltdynamicmac/ThunderEngine.h"

#include <QMetaObject>

namespace ThunderSimulation {

namespace {

// reset() restores these defaults field by field, so a new field needs a line there as well.
struct State
{
    LocalMedia::KitJournal journal;
    LocalMedia::SimulatedRoom room;
    int joinRoomResult = 0;
    bool confirmsJoin = true;
    int stopRemoteVideoStreamResult = 0;
};

State &state()
{
    // Built on first use, so callers need not care about the order in which static objects are set
    // up.
    static State s;
    return s;
}

// Reports to the engine's delegate after the current event, as the kit does.
void report(std::function<void(ThunderEngine *, ThunderEventDelegate *)> call)
{
    ThunderEngine *engine = currentEngine();
    if (!engine)
        return;
    // The engine is the context object, so Qt discards the queued call if the engine is destroyed
    // first, and the captured pointer is not used after that.
    QMetaObject::invokeMethod(
        engine,
        [engine, call = std::move(call)] {
            // Looked up on delivery, so the delegate set at that moment gets the report.
            if (ThunderEventDelegate *delegate = engine->eventDelegate())
                call(engine, delegate);
        },
        Qt::QueuedConnection);
}

} // namespace

LocalMedia::KitJournal &journal()
{
    return state().journal;
}
LocalMedia::SimulatedRoom &room()
{
    return state().room;
}

void reset()
{
    state().journal.clear();
    state().room.clear();
    state().joinRoomResult = 0;
    state().confirmsJoin = true;
    state().stopRemoteVideoStreamResult = 0;
}

void setJoinRoomResult(int code)
{
    state().joinRoomResult = code;
}
void setConfirmsJoin(bool confirms)
{
    state().confirmsJoin = confirms;
}
int joinRoomResult()
{
    return state().joinRoomResult;
}
bool confirmsJoin()
{
    return state().confirmsJoin;
}
void setStopRemoteVideoStreamResult(int code)
{
    state().stopRemoteVideoStreamResult = code;
}
int stopRemoteVideoStreamResult()
{
    return state().stopRemoteVideoStreamResult;
}

void remoteVideoStopped(const QString &uid, bool stopped)
{
    // The room and the engine's binding change at once and only the report is queued, so the
    // delegate already finds the new state when it is called.
    room().setUser(uid, true, !stopped);
    if (ThunderEngine *engine = currentEngine())
        engine->rebindRemoteVideo(uid);
    report([uid, stopped](ThunderEngine *engine, ThunderEventDelegate *delegate) {
        delegate->thunderEngineOnRemoteVideoStopped(engine, stopped, uid);
    });
}

void remoteVideoPlay(const QString &uid, QSize size)
{
    report([uid, size](ThunderEngine *engine, ThunderEventDelegate *delegate) {
        delegate->thunderEngineOnRemoteVideoPlay(engine, uid, size, 0);
    });
}

void localVideoStatusChanged(int status, int error)
{
    report([status, error](ThunderEngine *engine, ThunderEventDelegate *delegate) {
        delegate->thunderEngineOnLocalVideoStatusChanged(engine, status, error);
    });
}

void inputDeviceTestVolume(unsigned volume)
{
    report([volume](ThunderEngine *engine, ThunderEventDelegate *delegate) {
        delegate->thunderEngineOnAudioInputDeviceTestVolume(engine, volume);
    });
}

} // namespace ThunderSimulation
