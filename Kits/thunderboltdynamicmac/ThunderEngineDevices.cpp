// The device lists and the output, input and camera tests of the engine.
#include "thunderboltdynamicmac/ThunderEngine.h"

#include "thunderboltdynamicmac/ThunderSimulation.h"

#include "LocalMedia/LocalDevices.h"
#include "LocalMedia/MicLevelMeter.h"
#include "LocalMedia/PlayoutTest.h"
#include "LocalMedia/RenderHost.h"
#include "LocalMedia/VideoFeed.h"

#include <algorithm>

namespace {

// Keeps the order of the entries and copies only id and name, so an empty list gives an empty
// list.
QList<ThunderDeviceInfo> infosOf(const QList<LocalMedia::DeviceEntry> &entries)
{
    QList<ThunderDeviceInfo> infos;
    for (const auto &entry : entries)
        infos.append({entry.id, entry.name});
    return infos;
}

// The chosen device, else the system's default, else an empty record.
ThunderDeviceInfo chosenOrDefault(const std::optional<LocalMedia::DeviceEntry> &chosen,
                                  const std::optional<LocalMedia::DeviceEntry> &fallback)
{
    // An id that no longer matches a device gives an empty `chosen`, so a device unplugged since
    // it was picked falls through to the fallback.
    const auto entry = chosen ? chosen : fallback;
    return entry ? ThunderDeviceInfo{entry->id, entry->name} : ThunderDeviceInfo{};
}

} // namespace

QList<ThunderDeviceInfo> ThunderEngine::enumOutputDevices()
{
    record(QStringLiteral("enumOutputDevices"));
    return infosOf(LocalMedia::LocalDevices::audioOutputs());
}

ThunderDeviceInfo ThunderEngine::getOutputtingDevice()
{
    record(QStringLiteral("getOutputtingDevice"));
    return chosenOrDefault(LocalMedia::LocalDevices::findAudioOutput(m_outputId),
                           LocalMedia::LocalDevices::defaultAudioOutput());
}

// A null pointer gives -1 and changes nothing, though the call has been recorded by then.
// getOutputtingVolume and the two input getters keep the same rule.
int ThunderEngine::getOutputtingMute(bool *muted)
{
    record(QStringLiteral("getOutputtingMute"));
    if (!muted)
        return -1;
    *muted = m_outputMuted;
    return 0;
}

int ThunderEngine::getOutputtingVolume(int *volume)
{
    record(QStringLiteral("getOutputtingVolume"));
    if (!volume)
        return -1;
    *volume = m_outputVolume;
    return 0;
}

int ThunderEngine::setOutputtingMute(bool muted)
{
    record(QStringLiteral("setOutputtingMute"), {LocalMedia::flag(muted)});
    // Kept apart from the volume, so unmuting brings back the level that was set before.
    m_outputMuted = muted;
    return 0;
}

int ThunderEngine::setOutputtingVolume(int volume)
{
    // Records the value as passed, before the clamp: 150 is recorded as 150 but stored as 100, and
    // -5 is stored as 0.
    record(QStringLiteral("setOutputtingVolume"), {QString::number(volume)});
    m_outputVolume = std::clamp(volume, 0, 100);
    return 0;
}

int ThunderEngine::startOutputDeviceTest(const QString &soundPath)
{
    record(QStringLiteral("startOutputDeviceTest"), {soundPath});
    // This kit never reports the end of its output test.
    if (!m_outputTest)
        m_outputTest = std::make_unique<LocalMedia::PlayoutTest>(nullptr);
    // Turns the percentage into a factor: 80 gives 0.8, and mute gives 0.0 whatever the volume. It
    // is worked out once per start, so a later setOutputtingVolume or setOutputtingMute takes
    // effect only with the next test.
    const double volume = m_outputMuted ? 0.0 : m_outputVolume / 100.0;
    return m_outputTest->start(LocalMedia::LocalDevices::audioOutput(m_outputId), soundPath, 1, volume) ? 0
                                                                                                        : -1;
}

// Stopping without a test is a success too. The player is kept for the next start.
int ThunderEngine::stopOutputDeviceTest()
{
    record(QStringLiteral("stopOutputDeviceTest"));
    if (m_outputTest)
        m_outputTest->stop();
    return 0;
}

QList<ThunderDeviceInfo> ThunderEngine::enumInputDevices()
{
    record(QStringLiteral("enumInputDevices"));
    return infosOf(LocalMedia::LocalDevices::audioInputs());
}

ThunderDeviceInfo ThunderEngine::getInputtingDevice()
{
    record(QStringLiteral("getInputtingDevice"));
    return chosenOrDefault(LocalMedia::LocalDevices::findAudioInput(m_inputId),
                           LocalMedia::LocalDevices::defaultAudioInput());
}

int ThunderEngine::getInputtingMute(bool *muted)
{
    record(QStringLiteral("getInputtingMute"));
    if (!muted)
        return -1;
    *muted = m_inputMuted;
    return 0;
}

int ThunderEngine::getInputtingVolume(int *volume)
{
    record(QStringLiteral("getInputtingVolume"));
    if (!volume)
        return -1;
    *volume = m_inputVolume;
    return 0;
}

int ThunderEngine::setInputtingMute(bool muted)
{
    record(QStringLiteral("setInputtingMute"), {LocalMedia::flag(muted)});
    // A running input test follows this at its next level report, because the meter's callback
    // reads the field each time.
    m_inputMuted = muted;
    return 0;
}

int ThunderEngine::setInputtingVolume(int volume)
{
    record(QStringLiteral("setInputtingVolume"), {QString::number(volume)});
    m_inputVolume = std::clamp(volume, 0, 100);
    return 0;
}

int ThunderEngine::startInputDeviceTest()
{
    record(QStringLiteral("startInputDeviceTest"));
    if (!m_inputTest) {
        // The meter is made on the first test and reused. Its callback captures the engine itself,
        // so the meter must not report after the engine is gone; the engine owns it for that
        // reason.
        m_inputTest = std::make_unique<LocalMedia::MicLevelMeter>([this](int level) {
            // Whole-number percentage: level 60 at volume 50 gives 60 * 50 / 100 = 30, while level
            // 1 at volume 50 gives 0, as the division drops the fraction. The product comes first;
            // dividing the volume by 100 first would give 0 for everything below 100.
            const unsigned scaled = m_inputMuted ? 0u : unsigned(level * m_inputVolume / 100);
            // Checked at each report, since a test may run with no delegate set.
            if (m_delegate)
                m_delegate->thunderEngineOnAudioInputDeviceTestVolume(this, scaled);
        });
    }
    return m_inputTest->start(LocalMedia::LocalDevices::audioInput(m_inputId)) ? 0 : -1;
}

int ThunderEngine::stopInputDeviceTest()
{
    record(QStringLiteral("stopInputDeviceTest"));
    if (m_inputTest)
        m_inputTest->stop();
    return 0;
}

QList<ThunderDeviceInfo> ThunderEngine::enumVideoDevices()
{
    record(QStringLiteral("enumVideoDevices"));
    return infosOf(LocalMedia::LocalDevices::cameras());
}

ThunderDeviceInfo ThunderEngine::getVideoDeviceCapture()
{
    record(QStringLiteral("getVideoDeviceCapture"));
    const QList<LocalMedia::DeviceEntry> cameras = LocalMedia::LocalDevices::cameras();
    // Cameras have no default lookup here, so the first one listed takes that place; with no
    // camera at all the result is an empty record.
    const auto first = cameras.isEmpty() ? std::nullopt : std::optional(cameras.first());
    return chosenOrDefault(LocalMedia::LocalDevices::findCamera(m_cameraId), first);
}

int ThunderEngine::startDeviceTest(const QString &deviceId, QWidget *preview)
{
    record(QStringLiteral("startDeviceTest"), {deviceId});
    // Comes before the checks below, so a start that fails for want of a preview or camera still
    // ends the earlier test.
    endDeviceTest();
    if (!preview)
        return -1;
    m_testCamera = LocalMedia::LocalDevices::makeCameraFeed(deviceId);
    if (!m_testCamera)
        return -1;
    // Set only once the camera exists, so a failed start leaves nothing for endDeviceTest to take
    // down.
    m_testPreview = preview;
    LocalMedia::VideoRenderView *view = LocalMedia::renderViewIn(preview);
    view->setScaleMode(LocalMedia::ScaleMode::Crop);
    m_testCamera->attach(view->videoSink());
    return 0;
}

int ThunderEngine::stopDeviceTest()
{
    record(QStringLiteral("stopDeviceTest"));
    endDeviceTest();
    return 0;
}

// Shared by start and stop. With no test running both members are already empty and nothing
// happens.
void ThunderEngine::endDeviceTest()
{
    if (m_testPreview) {
        // Looks for an existing view only; creating one here would put a view into the preview
        // just to remove it.
        if (LocalMedia::VideoRenderView *view = LocalMedia::existingRenderViewIn(m_testPreview)) {
            // Out of the preview at once, so a new test makes a fresh view.
            view->setParent(nullptr);
            // Deletion waits for the event loop, so the camera feed attached to the view's sink is
            // let go first, at the end of this method.
            view->deleteLater();
        }
    }
    m_testPreview.clear();
    m_testCamera.reset();
}
