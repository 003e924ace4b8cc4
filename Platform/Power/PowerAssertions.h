// Keeps the display and the system from idle sleep for as long as the object lives.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>
#include <QStringList>

#include <optional>

/// Main thread.
class PowerAssertions
{
public:
    /// Asks the session bus's screensaver not to blank the display and logind not to go idle. A bus that
    /// does not answer is logged by the caller from failures() and skipped.
    void preventSystemSleep(const QString &application, const QString &displayReason,
                            const QString &idleReason);

    bool holdsDisplayAssertion() const { return screensaverCookie.has_value(); }
    bool holdsIdleAssertion() const { return idleInhibitor.isValid(); }
    /// What could not be asserted, one text each.
    QStringList failures() const { return errors; }

private:
    std::optional<uint> screensaverCookie;
    QDBusUnixFileDescriptor idleInhibitor;
    QStringList errors;
};
