// The reports of the second kit, all made on the kit's own thread.
#pragma once

#include <optional>
#include <QString>

class CloudRtcEngineDelegate
{
public:
    virtual ~CloudRtcEngineDelegate() = default;

    // Kit thread.
    virtual void onUpdateRoleNotify(int oldRole, int newRole) {}
    virtual void onFirstPacketReceived(int audioTrack, int videoTrack) {}
    // The uid is absent when the kit could not tell whose frame it was.
    virtual void onFirstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int videoTrack) {}
    virtual void onRemoteTrackAvailableNotify(const QString &uid, int audioTrack, int videoTrack) {}
    virtual void onAudioPlayoutTestEnd() {}
    // 0 to 10.
    virtual void onAudioRecordLevel(int level) {}
};
