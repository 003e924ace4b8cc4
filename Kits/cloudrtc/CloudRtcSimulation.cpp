/*
 * Keeps the journal, the room and the simulated outcomes in one process-wide state that outlives
 * any engine. The engine reads the outcomes when a call is made, and the report functions go the
 * other way, handing a call to the current engine, which queues it on its kit thread.
 */
#include "cloudrtc/CloudRtcSimulation.h"

#include "cloudrtc/CloudRtcEngine.h"

#include <atomic>

namespace CloudRtcSimulation {

namespace {

struct State
{
    LocalMedia::KitJournal journal;
    LocalMedia::SimulatedRoom room;
    // The outcomes are atomic because engine methods may read them on any thread while a test sets
    // them.
    std::atomic<int> joinResult{0};
    std::atomic<int> publishResult{0};
    std::atomic<bool> confirmsRole{true};
    std::atomic<bool> subscribeFails{false};
};

// Built on first use, so it is ready whichever function is called first.
State &state()
{
    static State s;
    return s;
}

// Without an engine the report is dropped, not kept for a later one.
void report(std::function<void(CloudRtcEngineDelegate *)> call)
{
    if (CloudRtcEngine *engine = currentEngine())
        engine->report(std::move(call));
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

// Leaves the engine and the count of created engines as they are.
void reset()
{
    state().journal.clear();
    state().room.clear();
    state().joinResult = 0;
    state().publishResult = 0;
    state().confirmsRole = true;
    state().subscribeFails = false;
}

QThread *kitThread()
{
    CloudRtcEngine *engine = currentEngine();
    return engine ? engine->kitThread() : nullptr;
}

void setJoinResult(int code)
{
    state().joinResult = code;
}
int joinResult()
{
    return state().joinResult;
}
void setPublishResult(int code)
{
    state().publishResult = code;
}
int publishResult()
{
    return state().publishResult;
}
void setConfirmsRole(bool confirms)
{
    state().confirmsRole = confirms;
}
bool confirmsRole()
{
    return state().confirmsRole;
}
void setSubscribeFails(bool fails)
{
    state().subscribeFails = fails;
}
bool subscribeFails()
{
    return state().subscribeFails;
}

void roleChanged(int oldRole, int newRole)
{
    report([oldRole, newRole](CloudRtcEngineDelegate *delegate) {
        delegate->onUpdateRoleNotify(oldRole, newRole);
    });
}

void firstPacketReceived(int audioTrack, int videoTrack)
{
    report([audioTrack, videoTrack](CloudRtcEngineDelegate *delegate) {
        delegate->onFirstPacketReceived(audioTrack, videoTrack);
    });
}

void firstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int videoTrack)
{
    report([uid, videoTrack](CloudRtcEngineDelegate *delegate) {
        delegate->onFirstRemoteVideoFrameDrawn(uid, videoTrack);
    });
}

// The room changes even without an engine. With one, the view is rebound before the report is
// queued, so the delegate hears of the track after both.
void remoteTrackAvailable(const QString &uid, int audioTrack, int videoTrack)
{
    room().setUser(uid, audioTrack != CloudRtcTrackNo, videoTrack != CloudRtcTrackNo);
    if (CloudRtcEngine *engine = currentEngine())
        engine->rebindRemoteVideo(uid);
    report([uid, audioTrack, videoTrack](CloudRtcEngineDelegate *delegate) {
        delegate->onRemoteTrackAvailableNotify(uid, audioTrack, videoTrack);
    });
}

void audioPlayoutTestEnded()
{
    report([](CloudRtcEngineDelegate *delegate) { delegate->onAudioPlayoutTestEnd(); });
}

// The level is passed on unchanged; the division by ten belongs to the engine's record test.
void audioRecordLevel(int level)
{
    report([level](CloudRtcEngineDelegate *delegate) { delegate->onAudioRecordLevel(level); });
}

} // namespace CloudRtcSimulation
