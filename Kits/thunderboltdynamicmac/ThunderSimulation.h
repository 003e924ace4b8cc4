// The test side of the thunderboltdynamicmac stand-in: the call journal, the local room,
// failures to give, and events to report to the engine's delegate (queued on the main thread).
#pragma once

#include "LocalMedia/KitJournal.h"
#include "LocalMedia/SimulatedRoom.h"
#include "LocalMedia/TestPattern.h"

#include <QSize>

class ThunderEngine;

// Main thread.
namespace ThunderSimulation {

LocalMedia::KitJournal &journal();
LocalMedia::SimulatedRoom &room();
// Forgets the room's users, the failures below and the journal.
void reset();

ThunderEngine *currentEngine();
int enginesCreated();

// The result of the next joins (non-zero: refused at once) and whether the room confirms them.
void setJoinRoomResult(int code);
void setConfirmsJoin(bool confirms);
int joinRoomResult();
bool confirmsJoin();
// The result of stopRemoteVideoStream.
void setStopRemoteVideoStreamResult(int code);
int stopRemoteVideoStreamResult();

// A remote user's camera stops or starts: updates the room and reports it.
void remoteVideoStopped(const QString &uid, bool stopped);
// A remote user's first frame was shown.
void remoteVideoPlay(const QString &uid, QSize size = LocalMedia::kPatternSize);
void localVideoStatusChanged(int status, int error);
void inputDeviceTestVolume(unsigned volume);

} // namespace ThunderSimulation
