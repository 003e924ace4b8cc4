// A sound system in memory, with switches for every failure the volume controls handle.
#pragma once

#include "Platform/CoreAudio/AudioHardware.h"

#include <QHash>
#include <QStringList>

// Tests add devices, flip the switches of one side and then read `calls`, `defaults` or the side
// itself. An id that was not added fails in each method that takes one, as nullopt or false.
class FakeAudioHardware : public CoreAudio::AudioHardware
{
public:
    // By default everything works, so a test sets only the switch it is about. The switches are
    // independent: a volume that cannot be read can still be set.
    struct Side
    {
        bool hasVolume = true;
        bool volumeSettable = true;
        bool hasMute = true;
        bool muteSettable = true;
        bool settableQueryFails = false;
        bool readFails = false;
        bool setVolumeFails = false;
        bool setMuteFails = false;
        float volume = 0.25f;
        bool muted = false;
    };
    struct Device
    {
        CoreAudio::AudioObject object;
        Side output;
        Side input;
    };

    // An output-only or input-only device.
    Device &add(quint32 id, const QString &name, const QString &uid, CoreAudio::Scope scope)
    {
        Device device;
        device.object = {id, name, uid, scope == CoreAudio::Scope::Output, scope == CoreAudio::Scope::Input};
        // The other direction has no controls.
        Side &other = scope == CoreAudio::Scope::Output ? device.input : device.output;
        // Only the abilities are cleared; the failure switches stay off, so the missing direction
        // answers "no" and not "could not ask".
        other.hasVolume = other.hasMute = other.volumeSettable = other.muteSettable = false;
        m_devices.append(device);
        // The reference points into the list, and a later add() may move the devices. Fetch it
        // again with device() after adding more.
        return m_devices.last();
    }
    Device &device(quint32 id)
    {
        for (Device &device : m_devices) {
            if (device.object.id == id)
                return device;
        }
        // Stands in for an unknown id, so a reference can always be returned. It is shared and
        // keeps what is written to it.
        static Device none;
        return none;
    }
    Side &side(quint32 id, CoreAudio::Scope scope)
    {
        Device &found = device(id);
        return scope == CoreAudio::Scope::Output ? found.output : found.input;
    }

    bool listFails = false;
    QHash<int, quint32> defaults; // by scope
    // The three setters log here before they check for failure, so refused attempts are listed
    // too. Queries are not logged.
    QStringList calls;

    std::optional<QList<CoreAudio::AudioObject>> devices() override
    {
        if (listFails)
            return std::nullopt;
        QList<CoreAudio::AudioObject> objects;
        for (const Device &device : m_devices)
            objects.append(device.object);
        return objects;
    }
    bool hasProperty(quint32 id, CoreAudio::Property property, CoreAudio::Scope scope) override
    {
        const Side &s = side(id, scope);
        // The check for existence is needed because the substitute for an unknown id has both
        // controls by default.
        return exists(id) && (property == CoreAudio::Property::Volume ? s.hasVolume : s.hasMute);
    }
    std::optional<bool> isPropertySettable(quint32 id, CoreAudio::Property property,
                                           CoreAudio::Scope scope) override
    {
        const Side &s = side(id, scope);
        // An unknown device and a failed query both give nullopt, as the interface asks; false is
        // kept for a control that is there but fixed.
        if (!exists(id) || s.settableQueryFails)
            return std::nullopt;
        return property == CoreAudio::Property::Volume ? s.volumeSettable : s.muteSettable;
    }
    std::optional<float> volume(quint32 id, CoreAudio::Scope scope) override
    {
        const Side &s = side(id, scope);
        if (!exists(id) || s.readFails)
            return std::nullopt;
        return s.volume;
    }
    bool setVolume(quint32 id, CoreAudio::Scope scope, float volume) override
    {
        // The id is written in hexadecimal: id 16 at volume 0.25 gives "setVolume 0x10 0.25".
        calls.append(QStringLiteral("setVolume 0x%1 %2").arg(id, 0, 16).arg(double(volume)));
        Side &s = side(id, scope);
        if (!exists(id) || s.setVolumeFails)
            return false;
        // Reached only on success, so a refused change leaves the old level to be read back.
        s.volume = volume;
        return true;
    }
    bool setMute(quint32 id, CoreAudio::Scope scope, bool muted) override
    {
        calls.append(QStringLiteral("setMute 0x%1 %2").arg(id, 0, 16).arg(muted ? 1 : 0));
        Side &s = side(id, scope);
        if (!exists(id) || s.setMuteFails)
            return false;
        s.muted = muted;
        return true;
    }
    bool setDefaultDevice(CoreAudio::Scope scope, quint32 id) override
    {
        // For id 16 as output this logs "setDefault output 0x10".
        calls.append(
            QStringLiteral("setDefault %1 0x%2")
                .arg(scope == CoreAudio::Scope::Output ? QStringLiteral("output") : QStringLiteral("input"))
                .arg(id, 0, 16));
        if (!exists(id))
            return false;
        // One entry per direction, and a later call replaces it. A direction that was never set
        // has no entry.
        defaults[int(scope)] = id;
        return true;
    }

private:
    // Searches the list itself, since device() returns a substitute for an unknown id and so
    // cannot tell.
    bool exists(quint32 id) const
    {
        return std::any_of(m_devices.begin(), m_devices.end(),
                           [id](const Device &device) { return device.object.id == id; });
    }

    QList<Device> m_devices;
};
