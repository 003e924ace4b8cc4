// What the media facade tells its listeners.
#pragma once

#include "Corvalo/QVAppManager/AVManager/QVVideoModel.h"

#include <QStringList>

class AVManagerDelegate
{
public:
    virtual ~AVManagerDelegate() = default;

    // The media join ended. The second kit reports on its own thread, thunderboltdynamicmac on
    // the main thread: listeners move to the main thread before they touch views.
    virtual void joinChannelComplete(bool success) = 0;
    // Main thread. A slot's video appeared or vanished.
    virtual void videoViewHiddenWithVideoModel(const QVVideoSlot &model) = 0;
    // Main thread, or the caller's with thunderboltdynamicmac. The list already shows the change,
    // whatever the outcome; store it only on success.
    virtual void studentSetOthersCamaraStateForUidCallBack(const QString &uid, const QStringList &studentArr,
                                                           bool success) = 0;
    // The speaker test sound ended; the second kit's thread.
    virtual void onAudioDevicePlayoutEnd() {}
    // The microphone test level; the second kit's thread, or the main thread with thunderboltdynamicmac.
    virtual void onAudioDeviceRecordLevel(int level) {}
};
