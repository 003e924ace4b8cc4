/*
 * Answers permission questions from one stored status, which starts as authorised, and merely
 * counts and logs requests to open the privacy settings, all through one process-wide object.
 */
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"

#include "QVLog.h"

QVAuthorizationStatus QVMediaPermission::authorizationStatus(QVMediaType) const
{
    return m_testStatus;
}

void QVMediaPermission::openPrivacySettings(QVMediaType type)
{
    ++m_privacySettingsOpened;
    QVLogInfo("No privacy settings for the {} on this system",
              type == QVMediaType::Audio ? "microphone" : "camera");
}

QVMediaPermission &QVMediaPermission::shared()
{
    static QVMediaPermission permission;
    return permission;
}
