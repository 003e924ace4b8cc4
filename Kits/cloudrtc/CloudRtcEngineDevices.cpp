// The device lists, the playout and record tests and the audio switches of the engine.
#include "cloudrtc/CloudRtcEngine.h"

#include "cloudrtc/CloudRtcSimulation.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/MicLevelMeter.h"
#include "LocalMedia/PlayoutTest.h"

namespace {

// Puts the current device in front of the full list without removing it there: entries A and B
// with B current give B, A, B. Without a current device the first entry is doubled, as A, A, B. An
// empty list stays empty even if a current device is given.
QList<CloudRtcDeviceInfo> withCurrentFirst(const std::optional<LocalMedia::DeviceEntry> &current,
                                           const QList<LocalMedia::DeviceEntry> &entries)
{
    QList<CloudRtcDeviceInfo> infos;
    if (entries.isEmpty())
        return infos;
    const LocalMedia::DeviceEntry first = current.value_or(entries.first());
    infos.append({first.id, first.name});
    for (const auto &entry : entries)
        infos.append({entry.id, entry.name});
    return infos;
}

} // namespace

QList<CloudRtcDeviceInfo> CloudRtcEngine::getAudioPlayoutDevices() const
{
    record(QStringLiteral("getAudioPlayoutDevices"));
    return withCurrentFirst(LocalMedia::LocalDevices::defaultAudioOutput(),
                            LocalMedia::LocalDevices::audioOutputs());
}

QList<CloudRtcDeviceInfo> CloudRtcEngine::getAudioCaptureDevices() const
{
    record(QStringLiteral("getAudioCaptureDevices"));
    return withCurrentFirst(LocalMedia::LocalDevices::defaultAudioInput(),
                            LocalMedia::LocalDevices::audioInputs());
}

// No current device is put in front here, so two cameras give two entries, where two audio devices
// would give three.
QList<CloudRtcDeviceInfo> CloudRtcEngine::getCameraList() const
{
    record(QStringLiteral("getCameraList"));
    QList<CloudRtcDeviceInfo> infos;
    for (const auto &entry : LocalMedia::LocalDevices::cameras())
        infos.append({entry.id, entry.name});
    return infos;
}

int CloudRtcEngine::startPlayoutTest(const QString &deviceName, const QString &path, int loopCycles)
{
    record(QStringLiteral("startPlayoutTest"), {deviceName, path, QString::number(loopCycles)});
    // The caller needs the result of start() at once, which work queued through onMain could not
    // return, so other threads get -1. The call is in the journal by then.
    if (QThread::currentThread() != thread())
        return -1;
    // Made once and reused by later tests. Its end callback goes through report, which moves the
    // notice to the kit thread.
    if (!m_playoutTest)
        m_playoutTest = std::make_unique<LocalMedia::PlayoutTest>(
            [this] { report([](CloudRtcEngineDelegate *delegate) { delegate->onAudioPlayoutTestEnd(); }); });
    return m_playoutTest->start(LocalMedia::LocalDevices::audioOutput(deviceName), path, loopCycles, 1.0)
               ? 0
               : -1;
}

int CloudRtcEngine::stopPlayoutTest()
{
    record(QStringLiteral("stopPlayoutTest"));
    // May come from another thread, unlike the start. Stopping when no test was ever made does
    // nothing and still returns 0.
    onMain([this] {
        if (m_playoutTest)
            m_playoutTest->stop();
    });
    return 0;
}

int CloudRtcEngine::startRecordTest(const QString &deviceName)
{
    record(QStringLiteral("startRecordTest"), {deviceName});
    // As in startPlayoutTest, the result must be known on return, so only the engine's thread may
    // start the meter.
    if (QThread::currentThread() != thread())
        return -1;
    if (!m_recordTest)
        m_recordTest = std::make_unique<LocalMedia::MicLevelMeter>([this](int level) {
            // Integer division drops the remainder: 57 becomes 5, 9 becomes 0 and 100 becomes 10.
            // The result is captured by value because the report runs later.
            const int tenth = level / 10;
            report([tenth](CloudRtcEngineDelegate *delegate) { delegate->onAudioRecordLevel(tenth); });
        });
    return m_recordTest->start(LocalMedia::LocalDevices::audioInput(deviceName)) ? 0 : -1;
}

int CloudRtcEngine::stopRecordTest()
{
    record(QStringLiteral("stopRecordTest"));
    onMain([this] {
        if (m_recordTest)
            m_recordTest->stop();
    });
    return 0;
}

// Outside a test the stand-in sends no audio anywhere: the switches are only recorded.
int CloudRtcEngine::startAudioCapture()
{
    record(QStringLiteral("startAudioCapture"));
    return 0;
}

int CloudRtcEngine::stopAudioCapture()
{
    record(QStringLiteral("stopAudioCapture"));
    return 0;
}

int CloudRtcEngine::startAudioPlayer()
{
    record(QStringLiteral("startAudioPlayer"));
    return 0;
}

int CloudRtcEngine::stopAudioPlayer()
{
    record(QStringLiteral("stopAudioPlayer"));
    return 0;
}
