// Whether the application may use the microphone or the camera. Linux grants both to every
// program, so the answer is "authorised"; tests can make it "denied".
#pragma once

enum class QVMediaType { Audio, Video };
enum class QVAuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

// Main thread.
class QVMediaPermission
{
public:
    virtual ~QVMediaPermission() = default;
    virtual QVAuthorizationStatus authorizationStatus(QVMediaType type) const;
    // Opens the system's privacy settings of that device; there are none to open here.
    virtual void openPrivacySettings(QVMediaType type);

    // The process's provider.
    static QVMediaPermission &shared();

    // Tests: the status every later question gets, until reset with Authorized.
    void setStatusForTesting(QVAuthorizationStatus status) { m_testStatus = status; }
    int privacySettingsOpened() const { return m_privacySettingsOpened; }

private:
    QVAuthorizationStatus m_testStatus = QVAuthorizationStatus::Authorized;
    int m_privacySettingsOpened = 0;
};
