// The microphone check without its widgets: the permission, the input devices, the running
// microphone test, the answer and the result, with either kit.
#pragma once

#include "Corvalo/Setting/DeviceCheck/QVCheckDevices.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ERInputVolumeControl;

// What the session shows; the page implements it.
class MicCheckDisplay
{
public:
    virtual ~MicCheckDisplay() = default;
    virtual void showDevices(const QStringList &titles, int selectedRow) = 0;
    virtual void showVolume(quint64 volume) = 0;
    virtual void showLevel(qint64 level) = 0;
    // Microphone access was refused: ask the user to allow it in the settings.
    virtual void showPermissionAlert() = 0;
};

// Main thread.
class MicCheckSession : public QObject
{
    Q_OBJECT

public:
    MicCheckSession(const QVDeviceCheckServices &services, MicCheckDisplay &display,
                    std::function<void(qint64 result)> completed);
    ~MicCheckSession() override;

    // The permission check, then (queued) the device set-up.
    void setup();
    void onAudioDeviceRecordLevel(int level);
    void popUpAction(int row);
    void changeVolume(quint64 volume);
    // The answer that the microphone is heard, and that it is not.
    void can();
    void can_t();
    // The alert's first button.
    void openPrivacySettings();
    // Stops the test before the page goes.
    void stop();

    const QList<QVCheckDevice> &items() const { return m_items; }
    std::optional<QVCheckDevice> selectedDevice() const;
    // The device whose test is running; nothing while none is.
    std::optional<QVCheckDevice> testedDevice() const { return m_tested; }

private:
    bool usesThunder() const;
    bool hasDevices() const { return !m_inputDevices.isEmpty() || !m_captures.isEmpty(); }
    void setupDevices();
    void setupThunder();
    void setupCloud();
    // The slider from the kit's input mute and volume; answers the volume shown.
    std::optional<int> showThunderVolume();
    void showControlVolume();
    void startThunderTest();
    void setRow(int row);

    QVDeviceCheckServices m_services;
    MicCheckDisplay &m_display;
    std::function<void(qint64)> m_completed;

    QList<QVCheckDevice> m_captures;
    QList<QVCheckDevice> m_inputDevices;
    QList<QVCheckDevice> m_items;
    int m_row = -1;
    std::optional<QVCheckDevice> m_tested;
    std::unique_ptr<ERInputVolumeControl> m_volumeController;
};
