// Brings the media facade's device-test reports to the main thread, once, for one check page.
#pragma once

#include "Corvalo/QVAppManager/AVManager/AVManagerDelegate.h"

#include "Foundation/NSObject/ListenerToken.h"

#include <functional>
#include <QObject>

class AVManager;

class QVDeviceCheckRelay : public AVManagerDelegate
{
public:
    // Main thread. Listens to the facade until the relay goes; the handlers run on the main
    // thread while the context lives.
    QVDeviceCheckRelay(AVManager &av, QObject *context, std::function<void()> playoutEnded,
                       std::function<void(int level)> recordLevel);

    // The kit's thread, or the main thread.
    void joinChannelComplete(bool) override {}
    void videoViewHiddenWithVideoModel(const QVVideoSlot &) override {}
    void studentSetOthersCamaraStateForUidCallBack(const QString &, const QStringList &, bool) override {}
    void onAudioDevicePlayoutEnd() override;
    void onAudioDeviceRecordLevel(int level) override;

private:
    QObject *m_context;
    std::function<void()> m_playoutEnded;
    std::function<void(int)> m_recordLevel;
    // Last, so that no report reaches the relay once the rest is gone.
    WJ::ListenerToken m_token;
};
