// The speaker check without its widgets: the output devices, the test sound, the answer and the
// result, with either kit.
#pragma once

#include "Corvalo/Setting/DeviceCheck/QVCheckDevices.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class EROutputVolumeControl;

// What the session shows; the page implements it.
class SpeakerCheckDisplay
{
public:
    virtual ~SpeakerCheckDisplay() = default;
    virtual void showDevices(const QStringList &titles, int selectedRow) = 0;
    virtual void showVolume(quint64 volume) = 0;
    virtual void showPlaying(bool playing) = 0;
    virtual void showSoundButtons(bool shown) = 0;
    // The four sound buttons go Off.
    virtual void resetSoundButtons() = 0;
};

// Main thread.
class SpeakerCheckSession : public QObject
{
    Q_OBJECT

public:
    // A test sound: its own index 0 to 3 (the button tagged 100 + index) and its file.
    struct Sound
    {
        int index;
        QString path;
    };

    SpeakerCheckSession(const QVDeviceCheckServices &services, SpeakerCheckDisplay &display,
                        std::function<void(qint64 result)> completed);
    ~SpeakerCheckSession() override;

    // Fills the device list and the slider.
    void loadDevices();
    void playAction();
    // The test sound ended (or is to end): the timer and the kit's test stop, play is idle again.
    void onAudioDevicePlayoutEnd();
    // The answer by the button's tag.
    void selectAction(int tag);
    void popUpAction(int row);
    void changeVolume(quint64 volume);
    // Stops everything before the page goes.
    void stop();

    // The sounds present, in button order; made on first read.
    const QList<Sound> &filePaths();
    // The sound played last, -1 when none is pending.
    int index() const { return m_index; }
    bool isPlaying() const { return m_playing; }
    const QList<QVCheckDevice> &items() const { return m_items; }
    std::optional<QVCheckDevice> selectedDevice() const;
    bool isRepeating() const { return m_timer.isActive(); }

    // The files' names, and the names the user sees, in button order.
    static const QStringList &soundNames();
    static const QStringList &soundLabels();

private:
    bool usesThunder() const;
    bool hasDevices() const { return !m_outputDevices.isEmpty() || !m_captures.isEmpty(); }
    void showThunderVolume();
    void showControlVolume();
    void startThunderSound(const QString &path);
    void makeDefault(const QString &deviceId);
    void setRow(int row);

    QVDeviceCheckServices m_services;
    SpeakerCheckDisplay &m_display;
    std::function<void(qint64)> m_completed;

    QList<QVCheckDevice> m_captures;
    QList<QVCheckDevice> m_outputDevices;
    QList<QVCheckDevice> m_items;
    int m_row = -1;
    std::optional<QList<Sound>> m_filePaths;
    int m_index = -1;
    bool m_playing = false;
    std::unique_ptr<EROutputVolumeControl> m_volumeController;
    QTimer m_timer;
};
