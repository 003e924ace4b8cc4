/*
 * Drives the microphone check and reports to a display interface, without any widget code. setup()
 * checks the permission and queues setupDevices(), which lists the inputs for the kit in use,
 * selects a row, shows the volume and starts a test. m_items and m_row say what is selected, while
 * m_tested says which device has a running test. A positive answer is accepted only while m_tested
 * is set. Changing the row stops the old test and starts one for the new device.
 */
#include "Corvalo/Setting/TestMIC/MicCheckSession.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Tools/AudioVolume/ERAudioDefaults.h"
#include "Corvalo/Tools/AudioVolume/ERInputVolumeControl.h"
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"

#include "QVLog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The services are copied, but the display is kept by reference, so it must outlive the session.
MicCheckSession::MicCheckSession(const QVDeviceCheckServices &services, MicCheckDisplay &display,
                                 std::function<void(qint64 result)> completed)
    : m_services(services), m_display(display), m_completed(std::move(completed))
{}

MicCheckSession::~MicCheckSession()
{
    stop();
}

bool MicCheckSession::usesThunder() const
{
    return m_services.av->isYY();
}

// The result is empty while no row is selected (m_row is -1), so callers test it before they use
// the device.
std::optional<QVCheckDevice> MicCheckSession::selectedDevice() const
{
    return QVCheckDevices::at(m_items, m_row);
}

// For rows chosen by the code: it stores the row and makes the display show it. popUpAction()
// writes m_row directly, because there the choice came from the display.
void MicCheckSession::setRow(int row)
{
    m_row = row;
    m_display.showDevices(QVCheckDevices::titles(m_items), row);
}

void MicCheckSession::setup()
{
    const QVAuthorizationStatus status = m_services.permission->authorizationStatus(QVMediaType::Audio);
    // Only a definite refusal ends the check; any other status goes on to the devices.
    if (status == QVAuthorizationStatus::Restricted || status == QVAuthorizationStatus::Denied) {
        QVLogError("获取麦克风权限失败！");
        m_display.showPermissionAlert();
        return;
    }
    // The caller may still be under construction, so the devices wait for the event loop. Qt drops
    // the queued call if the session is destroyed before it runs.
    QMetaObject::invokeMethod(this, &MicCheckSession::setupDevices, Qt::QueuedConnection);
}

void MicCheckSession::openPrivacySettings()
{
    m_services.permission->openPrivacySettings(QVMediaType::Audio);
}

void MicCheckSession::setupDevices()
{
    // Everything shown is reset first, so the early returns in both set-up paths leave an empty
    // list and not an old one.
    m_items.clear();
    m_row = -1;
    m_display.showDevices({}, -1);
    if (usesThunder())
        setupThunder();
    else
        setupCloud();
}

void MicCheckSession::setupThunder()
{
    ThunderEngine *thunder = m_services.av->thunderEngine();
    m_inputDevices = QVCheckDevices::fromKit(thunder->enumInputDevices());
    const QString saved = m_services.app->micDeviceID();
    // The saved device is applied before the kit is asked for its current one, so the row follows
    // the saved choice if the kit accepted it.
    if (!saved.isEmpty())
        thunder->setInputtingDevice(saved);
    const QString current = thunder->getInputtingDevice().deviceId;
    if (m_inputDevices.isEmpty())
        return;
    m_items = QVCheckDevices::shown(m_inputDevices);
    setRow(QVCheckDevices::rowOf(m_items, current));
    if (current.isEmpty())
        return;
    thunder->setInputtingDevice(current);
    // The microphone volume is set only when a real value was read. For a muted input the slider
    // shows 0, but no value comes back, so that 0 is not passed on.
    if (const auto volume = showThunderVolume())
        thunder->setMicVolume(*volume);
    startThunderTest();
}

void MicCheckSession::setupCloud()
{
    CloudRtcEngine *rtc = m_services.av->engine();
    m_captures = QVCheckDevices::fromKit(rtc->getAudioCaptureDevices());
    const QString saved = m_services.app->micDeviceID();
    if (!saved.isEmpty())
        rtc->setRecordingDevice(saved);
    if (m_captures.isEmpty())
        return;
    const QVCheckDevices::CloudList list = QVCheckDevices::fromCloudList(m_captures);
    const QString &current = list.current;
    m_items = list.shown;
    setRow(QVCheckDevices::rowOf(m_items, current));
    const auto device = selectedDevice();
    if (!device)
        return;
    // The slider is filled before the test and doesn't depend on it: a device without a name gets
    // a volume but no test, and m_tested stays empty.
    showControlVolume();
    if (device->deviceName.isEmpty())
        return;
    if (rtc->startRecordTest(device->deviceName) == 0) {
        m_tested = device;
        QVLogInfo("开始测试🎤：{}", device->deviceName);
    } else {
        QVLogInfo("失败测试🎤：{}", device->deviceName);
    }
}

std::optional<int> MicCheckSession::showThunderVolume()
{
    ThunderEngine *thunder = m_services.av->thunderEngine();
    bool muted = false;
    // A failed query counts as muted, so the slider shows 0 in both cases.
    if (thunder->getInputtingMute(&muted) != 0 || muted) {
        m_display.showVolume(0);
        return std::nullopt;
    }
    int volume = 0;
    if (thunder->getInputtingVolume(&volume) != 0)
        return std::nullopt;
    // The clamp matters because of the unsigned type: -1 would turn into 18446744073709551615.
    m_display.showVolume(quint64(std::max(volume, 0)));
    return volume;
}

void MicCheckSession::showControlVolume()
{
    const auto device = selectedDevice();
    if (!device)
        return;
    // A new controller is made for each selection and replaces the last one; changeVolume() then
    // works on this device.
    m_volumeController = std::make_unique<ERInputVolumeControl>(*m_services.audio);
    // The controller's scale is 0 to 1 and the slider's is 0 to 100, so 0.5 is shown as 50.
    // Negative values are raised to 0 before the unsigned conversion.
    if (m_volumeController->selectInputDeviceUID(device->deviceId))
        m_display.showVolume(quint64(std::max(m_volumeController->getInputDeviceVolume(), 0.0f) * 100));
    else
        QVLogInfo("错误-无法选择此音频设备。 检查在调试中发送了什么。");
}

void MicCheckSession::startThunderTest()
{
    const auto device = selectedDevice();
    const QString title = device ? device->deviceName : QString();
    // The call names no device: the kit tests the one set with setInputtingDevice(), so callers
    // set that first. 0 means that the test started.
    if (m_services.av->thunderEngine()->startInputDeviceTest() == 0) {
        m_tested = device;
        QVLogInfo("开始测试🎤：{}", title);
    } else {
        m_tested.reset();
        QVLogInfo("失败测试🎤：{}", title);
    }
}

void MicCheckSession::onAudioDeviceRecordLevel(int level)
{
    // The two kits report on different scales: a level of 7 stays 7 with Thunder and becomes 70
    // with the other. It is widened before the multiplication, so the product can't overflow an
    // int.
    m_display.showLevel(usesThunder() ? level : qint64(level) * 10);
}

// The old test is stopped and m_tested cleared before the row changes, so can() can't pass the
// previous device if the new row is invalid or its test fails to start.
void MicCheckSession::popUpAction(int row)
{
    if (usesThunder()) {
        ThunderEngine *thunder = m_services.av->thunderEngine();
        thunder->stopInputDeviceTest();
        m_tested.reset();
        m_row = row;
        const auto device = selectedDevice();
        if (!device)
            return;
        thunder->setInputtingDevice(device->deviceId);
        showThunderVolume();
        startThunderTest();
        return;
    }
    CloudRtcEngine *rtc = m_services.av->engine();
    rtc->stopRecordTest();
    m_tested.reset();
    m_row = row;
    const auto device = selectedDevice();
    if (!device)
        return;
    if (rtc->startRecordTest(device->deviceName) == 0) {
        m_tested = device;
        rtc->startAudioCapture();
        QVLogInfo("测 试🎤，切换：{}", device->deviceName);
    } else {
        QVLogInfo("测试🎤，切换失败：{}", device->deviceName);
    }
    // Done even when the test didn't start, so the slider controls the newly chosen device and not
    // the previous one.
    showControlVolume();
}

void MicCheckSession::changeVolume(quint64 volume)
{
    if (usesThunder()) {
        ThunderEngine *thunder = m_services.av->thunderEngine();
        // The mute is lifted first; otherwise a moved slider would have no audible effect on a
        // muted input.
        thunder->setInputtingMute(false);
        thunder->setInputtingVolume(int(volume));
        thunder->setMicVolume(int(volume));
    } else if (m_volumeController) {
        // Back from the slider's scale to the controller's: 80 becomes 0.8. Without a controller
        // the change is ignored.
        m_volumeController->setInputDeviceVolume(float(volume) / 100);
    }
}

void MicCheckSession::can()
{
    // Only a device whose test ran can pass.
    if (!hasDevices() || !m_tested)
        return;
    const QVCheckDevice device = *m_tested;
    QVLogInfo("🎤能听见");
    m_services.layingEggs(u"试麦-麦克风-检测通过"_s);
    m_services.app->setIsTestMIC(2);
    // The app stores the textual device id, while the system default is set by numeric id, so the
    // one is translated into the other.
    const quint32 id = audioDeviceIDForUID(device.deviceId, ERAudioDeviceKindInput, *m_services.audio);
    m_services.app->setMicDeviceID(device.deviceId);
    setDefaultAudioDevice(id, ERAudioDeviceKindInput, *m_services.audio);
    if (m_completed)
        m_completed(2);
}

// Needs no device and no running test, unlike can(). With no microphone at all the user can still
// finish the check, with result 3.
void MicCheckSession::can_t()
{
    if (hasDevices())
        QVLogInfo("🎤不能听见");
    else
        QVLogInfo("🎤测试失败, 没有发现音频输入设备!");
    m_services.layingEggs(u"试麦-麦克风-检测不通过"_s);
    m_services.app->setIsTestMIC(3);
    if (m_completed)
        m_completed(3);
}

// Can run more than once, as the page may call it before the destructor does. It uses an engine
// only if one exists.
void MicCheckSession::stop()
{
    if (usesThunder()) {
        if (m_services.av->hasThunderEngine())
            m_services.av->thunderEngine()->stopInputDeviceTest();
    } else if (m_services.av->hasEngine()) {
        m_services.av->engine()->stopAudioCapture();
        m_services.av->engine()->stopRecordTest();
    }
    m_tested.reset();
}
