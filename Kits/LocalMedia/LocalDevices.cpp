/*
 * Lists devices as id and name pairs and resolves a caller's text back to a device. The lists are
 * asked from QMediaDevices on each call; the synthetic camera flag is the only state kept here.
 * Two lookups share the matching rule but differ on a miss: pick() returns a fallback device,
 * find() returns nullopt. makeCameraFeed() builds on the camera list, so the synthetic camera
 * takes part in the choice like a real one.
 */
#include "LocalMedia/LocalDevices.h"

#include "LocalMedia/VideoFeed.h"

#include <atomic>
#include <QMediaDevices>

namespace LocalMedia::LocalDevices {

namespace {

std::atomic<bool> &syntheticFlag()
{
    // The environment is read once, on the first call; later changes go through
    // setSyntheticCameraEnabled(). Only a value that parses to 1 turns the camera on, so "true"
    // leaves it off.
    static std::atomic<bool> flag{qEnvironmentVariableIntValue("CORVALO_SYNTHETIC_CAMERA") == 1};
    return flag;
}

DeviceEntry entryOf(const QAudioDevice &device)
{
    return {QString::fromUtf8(device.id()), device.description()};
}

QList<DeviceEntry> entriesOf(const QList<QAudioDevice> &devices)
{
    QList<DeviceEntry> entries;
    for (const QAudioDevice &device : devices)
        entries.append(entryOf(device));
    return entries;
}

// The first device whose id or name matches wins, so of two devices with one name only the first
// is reachable by that name. The fallback may be a null device when the machine has none, and
// callers must test for that.
QAudioDevice pick(const QList<QAudioDevice> &devices, const QAudioDevice &fallback, const QString &idOrName)
{
    for (const QAudioDevice &device : devices) {
        if (!idOrName.isEmpty() &&
            (QString::fromUtf8(device.id()) == idOrName || device.description() == idOrName))
            return device;
    }
    return fallback;
}

std::optional<DeviceEntry> find(const QList<DeviceEntry> &entries, const QString &idOrName)
{
    for (const DeviceEntry &entry : entries) {
        // Without the empty check, an empty text would match a device that has an empty name.
        if (!idOrName.isEmpty() && (entry.id == idOrName || entry.name == idOrName))
            return entry;
    }
    return std::nullopt;
}

} // namespace

QList<DeviceEntry> audioOutputs()
{
    return entriesOf(QMediaDevices::audioOutputs());
}
QList<DeviceEntry> audioInputs()
{
    return entriesOf(QMediaDevices::audioInputs());
}

QList<DeviceEntry> cameras()
{
    QList<DeviceEntry> entries;
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        entries.append({QString::fromUtf8(camera.id()), camera.description()});
    if (syntheticCameraEnabled())
        entries.append({syntheticCameraId(), QStringLiteral("Synthetic test pattern")});
    return entries;
}

std::optional<DeviceEntry> defaultAudioOutput()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Qt reports a missing default as a null device; it becomes nullopt here rather than an entry
    // with empty texts.
    return device.isNull() ? std::nullopt : std::optional(entryOf(device));
}

std::optional<DeviceEntry> defaultAudioInput()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return device.isNull() ? std::nullopt : std::optional(entryOf(device));
}

void setSyntheticCameraEnabled(bool enabled)
{
    syntheticFlag() = enabled;
}
bool syntheticCameraEnabled()
{
    return syntheticFlag();
}
QString syntheticCameraId()
{
    return QStringLiteral("synthetic-test-pattern");
}

QAudioDevice audioOutput(const QString &idOrName)
{
    return pick(QMediaDevices::audioOutputs(), QMediaDevices::defaultAudioOutput(), idOrName);
}

QAudioDevice audioInput(const QString &idOrName)
{
    return pick(QMediaDevices::audioInputs(), QMediaDevices::defaultAudioInput(), idOrName);
}

std::optional<DeviceEntry> findAudioOutput(const QString &idOrName)
{
    return find(audioOutputs(), idOrName);
}
std::optional<DeviceEntry> findAudioInput(const QString &idOrName)
{
    return find(audioInputs(), idOrName);
}
std::optional<DeviceEntry> findCamera(const QString &idOrName)
{
    return find(cameras(), idOrName);
}

std::unique_ptr<VideoFeed> makeCameraFeed(const QString &cameraId)
{
    const QList<DeviceEntry> all = cameras();
    if (all.isEmpty())
        return nullptr;
    // The list is not empty here, so first() is valid. With the synthetic camera on and no real
    // one, an unknown id therefore ends at the test pattern.
    const DeviceEntry chosen = find(all, cameraId).value_or(all.first());
    if (chosen.id == syntheticCameraId())
        return std::make_unique<PatternFeed>(QStringLiteral("CAMERA"));
    // The entry holds only texts, so the Qt device is looked up again by id. A camera unplugged
    // since the list was made is not found, and the result is nullptr.
    for (const QCameraDevice &camera : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(camera.id()) == chosen.id)
            return std::make_unique<CameraFeed>(camera);
    }
    return nullptr;
}

} // namespace LocalMedia::LocalDevices
