// The test side of the second kit's stand-in: the call journal, the local channel, failures to
// give, and reports to the engine's delegate (on the kit's own thread).
#pragma once

#include "LocalMedia/KitJournal.h"
#include "LocalMedia/SimulatedRoom.h"

#include <optional>
#include <QString>

class CloudRtcEngine;
class QThread;

// Main thread.
namespace CloudRtcSimulation {

LocalMedia::KitJournal &journal();
LocalMedia::SimulatedRoom &room();
// Forgets the room's users, the failures below and the journal.
void reset();

CloudRtcEngine *currentEngine();
int enginesCreated();
// The thread on which the current engine reports; nullptr without an engine.
QThread *kitThread();

// The code that the next joins report (0 joined).
void setJoinResult(int code);
int joinResult();
// The code that publishing reports.
void setPublishResult(int code);
int publishResult();
// Whether the kit confirms a role request by itself (on by default).
void setConfirmsRole(bool confirms);
bool confirmsRole();
// Makes the next subscriptions end in another state than the one requested.
void setSubscribeFails(bool fails);
bool subscribeFails();

// Reports, delivered on the kit's thread.
void roleChanged(int oldRole, int newRole);
void firstPacketReceived(int audioTrack, int videoTrack);
void firstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int videoTrack);
// Updates the room, then reports.
void remoteTrackAvailable(const QString &uid, int audioTrack, int videoTrack);
void audioPlayoutTestEnded();
void audioRecordLevel(int level);

} // namespace CloudRtcSimulation
