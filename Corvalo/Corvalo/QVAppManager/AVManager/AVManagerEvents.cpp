// The kits' video and device reports, and hiding another student's camera.
#include "Corvalo/QVAppManager/AVManager/AVManager.h"

#include "Corvalo/QVAppManager/AVManager/QVMemberTile.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QSettings>

namespace {

// A member tile shows the slot's member before its host is shown.
void showHost(const QVVideoSlot &slot)
{
    // The host is held weakly, so this also covers a view destroyed while its slot is still
    // listed.
    if (!slot->backgroudView)
        return;
    if (auto *tile = dynamic_cast<QVMemberTile *>(slot->backgroudView.data()))
        tile->setOpenID(slot->uid());
    slot->backgroudView->show();
}

void hideHost(const QVVideoSlot &slot)
{
    if (slot->backgroudView)
        slot->backgroudView->hide();
}

} // namespace

void AVManager::thunderEngineOnRemoteVideoStopped(ThunderEngine *, bool stopped, const QString &uid)
{
    if (stopped) {
        QVLogInfo("__________YY 远端用户视频流开启/停止回调__________ stopped == YES  uid:{}", uid);
        // Without a listener the host is left as it is, too: hiding it and telling about it go
        // together.
        if (!anyListener())
            return;
        if (const QVVideoSlot slot = firstSlotWithUid(uid)) {
            hideHost(slot);
            multiDelegate()->invoke(&AVManagerDelegate::videoViewHiddenWithVideoModel, slot);
        }
        return;
    }
    QVLogInfo("__________YY 远端用户视频流开启/停止回调__________ stopped == NO  uid:{}", uid);
    // Only the first stream reported as started attaches its user's canvas again; while the flag
    // stays up, later starts change nothing here.
    if (!m_isFirstPacket) {
        m_isFirstPacket = true;
        refreshVideoWithUID(uid);
    }
}

void AVManager::thunderEngineOnRemoteVideoPlay(ThunderEngine *, const QString &uid, QSize, int)
{
    QVLogInfo("__________YY 视频首帧__________ uid:{}", uid);
    if (!anyListener())
        return;
    if (const QVVideoSlot slot = firstSlotWithUid(uid)) {
        showHost(slot);
        multiDelegate()->invoke(&AVManagerDelegate::videoViewHiddenWithVideoModel, slot);
    }
}

void AVManager::thunderEngineOnLocalVideoStatusChanged(ThunderEngine *, int status, int)
{
    if (status == 2)
        thunderEngine()->stopLocalVideoStream(false);
}

void AVManager::thunderEngineOnAudioInputDeviceTestVolume(ThunderEngine *, unsigned volume)
{
    multiDelegate()->invoke(&AVManagerDelegate::onAudioDeviceRecordLevel, int(volume));
}

void AVManager::onFirstPacketReceived(int audioTrack, int videoTrack)
{
    QVLogInfo("RTC：收到首包 audioTrack:{} videoTrack:{}", audioTrack, videoTrack);
    // Audio and other video tracks end here, so only a camera packet leads to a refresh.
    if (videoTrack != CloudRtcVideoTrackCamera)
        return;
    // Slots and the user's role are the main thread's.
    onMain([this] {
        if (m_app.userRole().toInt() == 1)
            return;
        const QString own = user_id();
        // The number counts places in the list, not the slots' own index field. The second place
        // is skipped when it holds the user's own id, so the local preview is not set up again
        // from there.
        for (std::uint64_t i = 0; i < 3; ++i) {
            const auto slot = WJ::wj_objectAtIndex(m_videoModels, i);
            if (!slot || !*slot || (i == 1 && (*slot)->uid() == own))
                continue;
            refreshVideoWithModel(*slot);
        }
    });
}

// Shows the slots the report concerns. With a user id these are all slots of that user. With an
// absent or empty id they are the occupied slots other than the teacher's, and an absent id also
// leaves out the slot with index 2.
void AVManager::onFirstRemoteVideoFrameDrawn(const std::optional<QString> &uid, int videoTrack)
{
    QVLogInfo("RTC：远端视频首帧 uid:{} videoTrack:{}", uid.value_or(QString()), videoTrack);
    // The id is captured by value, since the reference is not valid once the kit's call has
    // returned.
    onMain([this, uid] {
        const auto channel = m_app.channelInfo();
        const QString teacher = channel ? channel->anchorID : QString();
        const bool reported = uid && !WJ::wj_isEmpty(*uid);
        // A listener may change the list while it is told.
        const QList<QVVideoSlot> listed = m_videoModels;
        for (const QVVideoSlot &slot : listed) {
            if (!slot || WJ::wj_isEmpty(slot->uid()))
                continue;
            // With slots for T (the teacher), A and B, a report for A passes A alone, while a
            // report without an id passes A and B.
            if (reported ? slot->uid() != *uid : slot->uid() == teacher)
                continue;
            if (!anyListener() || (!uid && slot->index == 2))
                continue;
            showHost(slot);
            if (auto cloud = slot->cloudCanvas(); cloud && cloud->view)
                cloud->view->show();
            multiDelegate()->invoke(&AVManagerDelegate::videoViewHiddenWithVideoModel, slot);
        }
    });
}

// Handles only the loss of video: any track value other than CloudRtcTrackNo returns early,
// because showing a slot waits for its first drawn frame.
void AVManager::onRemoteTrackAvailableNotify(const QString &uid, int audioTrack, int videoTrack)
{
    QVLogInfo("当远端用户的流发生变化时，返回这个消息。uid:{}", uid);
    onMain([this, uid, videoTrack] {
        const QVVideoSlot slot = firstSlotWithUid(uid);
        if (!slot || videoTrack != CloudRtcTrackNo || !anyListener())
            return;
        if (!m_isYY) {
            if (auto cloud = slot->cloudCanvas(); cloud && cloud->view)
                cloud->view->hide();
        }
        hideHost(slot);
        multiDelegate()->invoke(&AVManagerDelegate::videoViewHiddenWithVideoModel, slot);
    });
}

void AVManager::onAudioPlayoutTestEnd()
{
    // Told directly on the kit's thread, without onMain(), so a listener must change threads
    // itself.
    if (anyListener())
        multiDelegate()->invoke(&AVManagerDelegate::onAudioDevicePlayoutEnd);
}

void AVManager::onAudioRecordLevel(int level)
{
    if (anyListener())
        multiDelegate()->invoke(&AVManagerDelegate::onAudioDeviceRecordLevel, level);
}

void AVManager::stopTest()
{
    // Tests the member instead of calling engine(), which would make an engine just to stop tests
    // that never ran.
    if (m_engine) {
        m_engine->stopRecordTest();
        m_engine->stopPlayoutTest();
    }
    QVLogInfo("停止 测试");
}

// Flips one member in the saved list and passes the new list to the listeners without saving it.
// With A and B saved, a call for B resumes B and reports A; a call for C stops C and reports A, B
// and C.
void AVManager::studentSetOthersCamaraStateForUid(const QString &uid)
{
    QStringList hiddenList = m_userDefaults.value(QStringLiteral("closeOtherCameraUIDArr")).toStringList();
    const bool hidden = hiddenList.contains(uid);

    if (m_isYY) {
        // The argument says whether to stop, so a hidden member is resumed with false and a
        // visible one stopped with true.
        const int result = thunderEngine()->stopRemoteVideoStream(uid, !hidden);
        if (hidden)
            hiddenList.removeAll(uid);
        else
            hiddenList.append(uid);
        if (anyListener())
            multiDelegate()->invoke(&AVManagerDelegate::studentSetOthersCamaraStateForUidCallBack, uid,
                                    hiddenList, result == 0);
        return;
    }

    CloudRtcEngine *rtc = engine();
    // The second kit is told whether to receive the camera, the reverse of the first kit's stop
    // argument, so the old hidden state is passed unchanged. The choice is made before subscribe()
    // asks for it.
    rtc->configRemoteCameraTrack(uid, true, hidden);
    rtc->subscribe(uid, [this, rtc, uid, hidden, hiddenList](const QString &reportedUid) {
        QVLogInfo("RTC：订阅结果 uid:{}", reportedUid);
        onMain([this, rtc, uid, hidden, hiddenList, reportedUid]() mutable {
            // The engine may have been destroyed or replaced while this work was queued. Comparing
            // the pointers does not touch the old object, so it must come before getUserInfo().
            if (rtc != m_engine)
                return;
            const QVariantMap info = rtc->getUserInfo(uid);
            // Success needs both the camera state asked for to equal the one subscribed and the
            // report to name the same user.
            const bool success = info.value(QStringLiteral("requestCameraMaster")) ==
                                     info.value(QStringLiteral("subScribedCameraMaster")) &&
                                 reportedUid == uid;
            if (hidden)
                hiddenList.removeAll(uid);
            else
                hiddenList.append(uid);
            if (anyListener())
                multiDelegate()->invoke(&AVManagerDelegate::studentSetOthersCamaraStateForUidCallBack, uid,
                                        hiddenList, success);
        });
    });
}
