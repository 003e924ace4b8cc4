#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckRelay.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"

QVDeviceCheckRelay::QVDeviceCheckRelay(AVManager &av, QObject *context, std::function<void()> playoutEnded,
                                       std::function<void(int level)> recordLevel)
    : m_context(context), m_playoutEnded(std::move(playoutEnded)), m_recordLevel(std::move(recordLevel))
{
    av.addMultiDelegate(this, m_token);
}

void QVDeviceCheckRelay::onAudioDevicePlayoutEnd()
{
    if (!m_playoutEnded)
        return;
    // The handler is copied: the relay may be gone when the queued call runs, the context not.
    QMetaObject::invokeMethod(m_context, m_playoutEnded, Qt::QueuedConnection);
}

void QVDeviceCheckRelay::onAudioDeviceRecordLevel(int level)
{
    if (!m_recordLevel)
        return;
    QMetaObject::invokeMethod(
        m_context, [handler = m_recordLevel, level] { handler(level); }, Qt::QueuedConnection);
}
