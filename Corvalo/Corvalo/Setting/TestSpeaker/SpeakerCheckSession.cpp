/*
 * Plays a random test sound on the chosen output and checks whether the user picks the matching
 * button. loadDevices() fills the list and selects a row, playAction() starts a sound and
 * remembers its number in m_index, and selectAction() compares the clicked button with it. A right
 * answer stores the device and makes it the system default. With Thunder a timer repeats the
 * sound, while the other kit is given a loop count. m_playing blocks a second start until the
 * sound has been ended.
 */
#include "Corvalo/Setting/TestSpeaker/SpeakerCheckSession.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Tools/AudioVolume/ERAudioDefaults.h"
#include "Corvalo/Tools/AudioVolume/EROutputVolumeControl.h"

#include "QVLog.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Button tags are this base plus the sound's number, so tags 100 to 103 stand for sounds 0 to 3.
constexpr int kFirstSoundTag = 100;
constexpr int kPlayoutLoops = 3;

} // namespace

SpeakerCheckSession::SpeakerCheckSession(const QVDeviceCheckServices &services, SpeakerCheckDisplay &display,
                                         std::function<void(qint64 result)> completed)
    : m_services(services), m_display(display), m_completed(std::move(completed))
{
    // Started in the Thunder branch of playAction() only. Each tick plays the sound of m_index
    // again until the timer is stopped.
    m_timer.setInterval(m_services.soundRepeatMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Searched by number, not by position, because the list can have gaps: without the second
        // file it holds the numbers 0, 2 and 3, so number 2 is at position 1.
        const auto sound = std::find_if(filePaths().begin(), filePaths().end(),
                                        [this](const Sound &s) { return s.index == m_index; });
        if (sound != filePaths().end())
            startThunderSound(sound->path);
    });
}

SpeakerCheckSession::~SpeakerCheckSession()
{
    stop();
}

// Runs parallel to soundNames(): entry i of both is the same sound. A new or moved sound has to
// change in both lists.
const QStringList &SpeakerCheckSession::soundLabels()
{
    static const QStringList labels{u"鸟叫声"_s, u"水滴声"_s, u"电话声"_s, u"掌声"_s};
    return labels;
}

const QStringList &SpeakerCheckSession::soundNames()
{
    static const QStringList names{u"chirp"_s, u"waterdrop"_s, u"bell"_s, u"applause"_s};
    return names;
}

// The folder is read once and the result is kept, even when it is empty; files added later are not
// noticed by this session.
const QList<SpeakerCheckSession::Sound> &SpeakerCheckSession::filePaths()
{
    if (!m_filePaths) {
        // A missing sound is left out; the others keep their own index, so the buttons still match.
        QList<Sound> sounds;
        const QDir folder(m_services.soundsFolder);
        for (int i = 0; i < soundNames().size(); ++i) {
            const QString path = folder.filePath(soundNames()[i] + u".wav"_s);
            // An empty folder name would make QDir look in the working directory, so it is ruled
            // out explicitly.
            if (!m_services.soundsFolder.isEmpty() && QFileInfo(path).isFile())
                sounds.append({i, path});
        }
        m_filePaths = sounds;
    }
    return *m_filePaths;
}

bool SpeakerCheckSession::usesThunder() const
{
    return m_services.av->isYY();
}

std::optional<QVCheckDevice> SpeakerCheckSession::selectedDevice() const
{
    return QVCheckDevices::at(m_items, m_row);
}

void SpeakerCheckSession::setRow(int row)
{
    m_row = row;
    m_display.showDevices(QVCheckDevices::titles(m_items), row);
}

// Expects no running sound and starts none. With an empty device list it returns early and
// playAction() then has nothing to do for this kit.
void SpeakerCheckSession::loadDevices()
{
    if (usesThunder()) {
        ThunderEngine *thunder = m_services.av->thunderEngine();
        m_outputDevices = QVCheckDevices::fromKit(thunder->enumOutputDevices());
        if (m_outputDevices.isEmpty())
            return;
        const QString current = thunder->getOutputtingDevice().deviceId;
        m_items = QVCheckDevices::shown(m_outputDevices);
        // The row of the kit's current device is only the starting point; preferStackedOutput()
        // returns the row that is really selected.
        setRow(QVCheckDevices::preferStackedOutput(m_items, QVCheckDevices::rowOf(m_items, current)));
        showThunderVolume();
        return;
    }
    m_captures = QVCheckDevices::fromKit(m_services.av->engine()->getAudioPlayoutDevices());
    if (m_captures.isEmpty())
        return;
    const QVCheckDevices::CloudList list = QVCheckDevices::fromCloudList(m_captures);
    const QString &current = list.current;
    m_items = list.shown;
    setRow(QVCheckDevices::preferStackedOutput(m_items, QVCheckDevices::rowOf(m_items, current)));
    showControlVolume();
}

void SpeakerCheckSession::showThunderVolume()
{
    ThunderEngine *thunder = m_services.av->thunderEngine();
    bool muted = false;
    // A failed mute query is shown like a muted output, as 0. A failed volume query further down
    // leaves the slider as it was.
    if (thunder->getOutputtingMute(&muted) != 0 || muted) {
        m_display.showVolume(0);
        return;
    }
    int volume = 0;
    if (thunder->getOutputtingVolume(&volume) == 0)
        m_display.showVolume(quint64(std::max(volume, 0)));
}

void SpeakerCheckSession::showControlVolume()
{
    const auto device = selectedDevice();
    if (!device)
        return;
    // Replaces the controller of the previously selected device, so later slider moves reach the
    // new one.
    m_volumeController = std::make_unique<EROutputVolumeControl>(*m_services.audio);
    // Converts 0 to 1 into 0 to 100, so 0.25 is shown as 25. The value is clamped at 0 because a
    // negative one can't be held in the unsigned type.
    if (m_volumeController->selectOutputDeviceUID(device->deviceId))
        m_display.showVolume(quint64(std::max(m_volumeController->getOutputDeviceVolume(), 0.0f) * 100));
    else
        QVLogInfo("错误-无法选择此音频设备。 检查在调试中发送了什么。");
}

// Ignored while a sound is playing, so the sound to be guessed can't change under the user before
// it has ended.
void SpeakerCheckSession::playAction()
{
    if (!hasDevices() || m_playing)
        return;
    // Without any test sound there is nothing to ask about.
    if (filePaths().isEmpty())
        return;
    m_playing = true;
    m_display.showPlaying(true);
    m_display.showSoundButtons(true);
    m_display.resetSoundButtons();
    // randomIndex gets the number of sounds found and must return a position below it. The
    // position is not the sound's number: with the second file missing, position 1 gives m_index
    // 2, and the right button is tag 102.
    const Sound sound = filePaths()[m_services.randomIndex(int(filePaths().size()))];
    m_index = sound.index;
    const auto device = selectedDevice();
    const QString title = device ? device->deviceName : QString();

    if (usesThunder()) {
        if (m_outputDevices.isEmpty())
            return;
        // The kit plays on its current output, so the selected device is set before the first
        // sound starts.
        m_services.av->thunderEngine()->setOutputtingDevice(device ? device->deviceId : QString());
        m_timer.start();
        startThunderSound(sound.path);
    } else {
        if (m_captures.isEmpty())
            return;
        CloudRtcEngine *rtc = m_services.av->engine();
        rtc->setPlayoutDevice(title);
        if (rtc->startPlayoutTest(title, sound.path, kPlayoutLoops) == 0)
            QVLogInfo("开始测试🔈：{}, path：{}", title, sound.path);
        else
            QVLogInfo("失败测试🔈：{}, path：{}", title, sound.path);
    }
    // m_index came from filePaths(), whose numbers are positions in the label list, so this lookup
    // stays in range.
    m_services.layingEggs(u"设备检测-扬声器-音频播放-"_s + soundLabels()[m_index]);
}

void SpeakerCheckSession::startThunderSound(const QString &path)
{
    ThunderEngine *thunder = m_services.av->thunderEngine();
    const auto device = selectedDevice();
    const QString title = device ? device->deviceName : QString();
    // The timer calls this again for the same sound, so the previous run is stopped before the
    // next one starts.
    thunder->stopOutputDeviceTest();
    if (thunder->startOutputDeviceTest(path) == 0)
        QVLogInfo("开始测试🔈：{}, path：{}", title, path);
    else
        QVLogInfo("失败测试🔈：{}, path：{}", title, path);
}

// Also used by selectAction() and popUpAction() to end a sound early. It leaves m_index alone, so
// the user can still answer after the sound has finished. The timer is stopped first, or it would
// start the sound again.
void SpeakerCheckSession::onAudioDevicePlayoutEnd()
{
    QVLogInfo("测试完毕");
    m_timer.stop();
    if (usesThunder()) {
        if (m_services.av->hasThunderEngine())
            m_services.av->thunderEngine()->stopOutputDeviceTest();
    } else if (m_services.av->hasEngine()) {
        m_services.av->engine()->stopPlayoutTest();
    }
    m_playing = false;
    m_display.showPlaying(false);
}

// The default is set by numeric id, so the textual id is looked up first.
void SpeakerCheckSession::makeDefault(const QString &deviceId)
{
    setDefaultAudioDevice(audioDeviceIDForUID(deviceId, ERAudioDeviceKindOutput, *m_services.audio),
                          ERAudioDeviceKindOutput, *m_services.audio);
}

void SpeakerCheckSession::selectAction(int tag)
{
    onAudioDevicePlayoutEnd();
    // The clicked button is the answer, whether or not the pointer's hover turned it on.
    const bool right = m_index != -1 && tag == kFirstSoundTag + m_index;
    // Starts as failed (3); only the complete right-answer path below raises it to passed (2).
    // With m_index 2, tag 102 is right and any other tag is wrong. While m_index is -1, no tag can
    // be right.
    qint64 result = 3;
    if (right) {
        const auto device = selectedDevice();
        if (!device)
            return;
        m_services.app->setSpakerDeviceID(device->deviceId);
        makeDefault(device->deviceId);
        if (usesThunder())
            m_services.av->thunderEngine()->setOutputtingDevice(device->deviceId);
        else
            m_services.av->engine()->setPlayoutDevice(device->deviceId);
        // The kit may move the default while it switches; set it once more.
        makeDefault(device->deviceId);
        // Forgets the sound once it has been recognised, so another click on the same button
        // doesn't pass again. After a wrong answer the number is kept.
        m_index = -1;
        QVLogInfo("测试🔈选择正确");
        m_services.layingEggs(u"试麦-扬声器-检测通过"_s);
        result = 2;
    } else {
        QVLogInfo("测试🔈选择错误");
        m_services.layingEggs(u"试麦-扬声器-检测不通过"_s);
    }
    m_services.app->setIsTestSpaker(result);
    // Members are still used after this call, so the callback must not destroy the session
    // directly.
    if (m_completed)
        m_completed(result);
    // Reports which sound the user picked, whether right or wrong. The range check drops tags
    // outside the four buttons: 104 gives 4, which has no label.
    const int sound = tag - kFirstSoundTag;
    if (sound >= 0 && sound < soundLabels().size())
        m_services.layingEggs(u"设备检测-扬声器-用户选择-"_s + soundLabels()[sound]);
}

void SpeakerCheckSession::popUpAction(int row)
{
    // The old sound is ended before the row changes, so nothing goes on playing for a device that
    // is no longer selected.
    onAudioDevicePlayoutEnd();
    m_display.resetSoundButtons();
    m_row = row;
    if (!selectedDevice())
        return;
    // With thunderboltdynamicmac the kit's device changes only when a sound plays or the answer is right.
    if (usesThunder())
        showThunderVolume();
    else
        showControlVolume();
    // The answers are hidden until playAction() shows them again with a sound on the new device.
    m_display.showSoundButtons(false);
}

// The slider's 0 to 100 goes to Thunder unchanged, after the mute is lifted so that the new volume
// can be heard. The controller expects 0 to 1, so 30 becomes 0.3.
void SpeakerCheckSession::changeVolume(quint64 volume)
{
    if (usesThunder()) {
        ThunderEngine *thunder = m_services.av->thunderEngine();
        thunder->setOutputtingMute(false);
        thunder->setOutputtingVolume(int(volume));
    } else if (m_volumeController) {
        m_volumeController->setOutputDeviceVolume(float(volume) / 100);
    }
}

// Ends the sound like onAudioDevicePlayoutEnd() but makes no call to the display, which suits the
// destructor: the page may already be partly gone by then. Stopping the timer first keeps it from
// starting another sound.
void SpeakerCheckSession::stop()
{
    m_timer.stop();
    if (usesThunder()) {
        if (m_services.av->hasThunderEngine())
            m_services.av->thunderEngine()->stopOutputDeviceTest();
    } else if (m_services.av->hasEngine()) {
        m_services.av->engine()->stopPlayoutTest();
    }
}
