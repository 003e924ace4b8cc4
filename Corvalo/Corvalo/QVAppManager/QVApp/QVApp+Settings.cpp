/*
 * Reads and writes the user's preferences through m_defaults and holds some of them in memory.
 * Device ids, volumes and the resolution are read when first needed, and their setters update the
 * held value and the store together. An empty or 0 held value counts as unread and is looked up
 * again on the next call. The country and the on/off settings go straight to the store.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These strings are the names the values are stored under, so a changed spelling would lose what
// users have already saved.
const QString kSpakerDeviceID = u"SpakerDeviceID"_s;
const QString kMicDeviceID = u"MicDeviceID"_s;
const QString kCameraDeviceID = u"CameraDeviceID"_s;
const QString kVideoResolution = u"VideoResolution"_s;
const QString kRecordingVolume = u"RecordingVolume"_s;
const QString kPlayoutVolume = u"PlayoutVolume"_s;
const QString kCountry = u"Country"_s;
const QString kAutoOpenCamera = u"AutoOpenCamera"_s;
const QString kLayingEggs = u"LayingEggs"_s;

// Used only when the store has no volume under the key; a saved 0 stays 0.
constexpr qint64 kDefaultVolume = 25;

} // namespace

QString QVApp::heldDeviceID(QString &held, const QString &key)
{
    if (held.isEmpty()) {
        const QString saved = m_defaults->value(key).toString();
        held = WJ::wj_isEmpty(saved) ? u""_s : saved;
    }
    return held;
}

// An empty id removes the key instead of storing an empty value, so the next read finds nothing
// and returns an empty id.
void QVApp::saveDeviceID(QString &held, const QString &key, const QString &id)
{
    held = id;
    if (WJ::wj_isEmpty(id))
        m_defaults->remove(key);
    else
        m_defaults->setValue(key, id);
}

QString QVApp::spakerDeviceID()
{
    return heldDeviceID(m_spakerDeviceID, kSpakerDeviceID);
}
void QVApp::setSpakerDeviceID(const QString &id)
{
    saveDeviceID(m_spakerDeviceID, kSpakerDeviceID, id);
}
QString QVApp::micDeviceID()
{
    return heldDeviceID(m_micDeviceID, kMicDeviceID);
}
void QVApp::setMicDeviceID(const QString &id)
{
    saveDeviceID(m_micDeviceID, kMicDeviceID, id);
}
QString QVApp::cameraDeviceID()
{
    return heldDeviceID(m_cameraDeviceID, kCameraDeviceID);
}
void QVApp::setCameraDeviceID(const QString &id)
{
    saveDeviceID(m_cameraDeviceID, kCameraDeviceID, id);
}

// A held 0 counts as unread, so a saved 0 reads back as 0 and only a missing key gives the default.
quint64 QVApp::videoResolution()
{
    if (m_videoResolution == 0)
        m_videoResolution = m_defaults->value(kVideoResolution, 0).toULongLong();
    return m_videoResolution;
}

void QVApp::setVideoResolution(quint64 resolution)
{
    m_videoResolution = resolution;
    m_defaults->setValue(kVideoResolution, resolution);
}

// The 0 to 100 range is applied in the setters, so this returns the stored number as it is.
qint64 QVApp::heldVolume(qint64 &held, const QString &key)
{
    if (held == 0)
        held = m_defaults->value(key, kDefaultVolume).toLongLong();
    return held;
}

qint64 QVApp::recordingVolume()
{
    return heldVolume(m_recordingVolume, kRecordingVolume);
}
qint64 QVApp::playoutVolume()
{
    return heldVolume(m_playoutVolume, kPlayoutVolume);
}

void QVApp::setRecordingVolume(qint64 volume)
{
    // The limited value, not the argument, goes to the store and the media object: 130 becomes 100
    // and -5 becomes 0.
    m_recordingVolume = std::clamp<qint64>(volume, 0, 100);
    m_defaults->setValue(kRecordingVolume, m_recordingVolume);
    // The setting is held and saved even when there is no media object to pass it to.
    if (m_mediaVolume)
        m_mediaVolume->setRecordingVolume(m_recordingVolume);
}

void QVApp::setPlayoutVolume(qint64 volume)
{
    m_playoutVolume = std::clamp<qint64>(volume, 0, 100);
    m_defaults->setValue(kPlayoutVolume, m_playoutVolume);
    if (m_mediaVolume)
        m_mediaVolume->setPlayoutVolume(m_playoutVolume);
}

qint64 QVApp::country()
{
    return m_defaults->value(kCountry, 0).toLongLong();
}

void QVApp::setCountry(qint64 country)
{
    m_defaults->setValue(kCountry, country);
}

// The number is a position in the list, so the order of names must match the numbers already
// saved. 3 gives the fourth name, while 0, negative numbers and 6 or more give the first, which is
// labelled as the default.
QString QVApp::countryName(qint64 country)
{
    static const QStringList names{u"中国 🇨🇳（默认）"_s, u"日本 🇯🇵"_s, u"韩国 🇰🇷"_s,
                                   u"德国 🇩🇪"_s,         u"法国 🇫🇷"_s, u"西班牙 🇪🇸"_s};
    return country > 0 && country < names.size() ? names.at(country) : names.front();
}

bool QVApp::autoOpenCamera()
{
    return m_defaults->value(kAutoOpenCamera, false).toBool();
}

void QVApp::setAutoOpenCamera(bool open)
{
    m_defaults->setValue(kAutoOpenCamera, open);
}

// On when nothing is saved, unlike autoOpenCamera(), which is then off.
bool QVApp::isLayingEggs()
{
    return m_defaults->value(kLayingEggs, true).toBool();
}
