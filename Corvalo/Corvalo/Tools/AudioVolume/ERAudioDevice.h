// One audio device of the system.
#pragma once

#include <QString>

// Any thread (a plain value).
class ERAudioDevice
{
public:
    ERAudioDevice() = default;
    ERAudioDevice(QString name, QString uid, quint32 id)
        : m_deviceName(std::move(name)), m_deviceUID(std::move(uid)), m_deviceID(id)
    {}

    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString &name) { m_deviceName = name; }
    // The sink or source name: stable across restarts of the sound server.
    QString deviceUID() const { return m_deviceUID; }
    void setDeviceUID(const QString &uid) { m_deviceUID = uid; }
    quint32 deviceID() const { return m_deviceID; }
    void setDeviceID(quint32 id) { m_deviceID = id; }

    friend bool operator==(const ERAudioDevice &, const ERAudioDevice &) = default;

private:
    QString m_deviceName;
    QString m_deviceUID;
    quint32 m_deviceID = 0;
};
