// The machine's audio and video devices as Qt Multimedia sees them, plus a synthetic camera.
#pragma once

#include <memory>
#include <optional>
#include <QAudioDevice>
#include <QCameraDevice>
#include <QList>
#include <QString>

namespace LocalMedia {

class VideoFeed;

struct DeviceEntry
{
    QString id;
    QString name;
    friend bool operator==(const DeviceEntry &, const DeviceEntry &) = default;
};

// Any thread for the flag; main thread for the rest.
namespace LocalDevices {

QList<DeviceEntry> audioOutputs();
QList<DeviceEntry> audioInputs();
// Real cameras, then the synthetic one while it is switched on.
QList<DeviceEntry> cameras();
std::optional<DeviceEntry> defaultAudioOutput();
std::optional<DeviceEntry> defaultAudioInput();

// The synthetic test-pattern camera; off unless a test (or CORVALO_SYNTHETIC_CAMERA=1) turns it on.
void setSyntheticCameraEnabled(bool enabled);
bool syntheticCameraEnabled();
QString syntheticCameraId();

// The device with this id or name; the default one for an empty or unknown text.
QAudioDevice audioOutput(const QString &idOrName);
QAudioDevice audioInput(const QString &idOrName);
// The device with this id or name, else nullopt.
std::optional<DeviceEntry> findAudioOutput(const QString &idOrName);
std::optional<DeviceEntry> findAudioInput(const QString &idOrName);
std::optional<DeviceEntry> findCamera(const QString &idOrName);

// A feed from the camera with this id (the first camera for an empty or unknown id);
// nullptr when the machine has no camera.
std::unique_ptr<VideoFeed> makeCameraFeed(const QString &cameraId);

} // namespace LocalDevices
} // namespace LocalMedia
