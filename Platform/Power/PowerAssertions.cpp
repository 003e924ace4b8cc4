/*
 * Takes two independent inhibitions over D-Bus, one from the session bus's screensaver service and
 * one from logind on the system bus. Each half looks for its bus, connects, calls Inhibit and then
 * either stores the answer in a member or adds a prefixed text to the error list. A failure of the
 * first does not keep the second from being tried.
 */
#include "PowerAssertions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Asking Qt for a bus that is not there starts its bus thread and costs the exit a wait; look first.
bool sessionBusExists()
{
    // An address in the environment is enough; without one the per-user socket is looked up, for
    // uid 1000 /run/user/1000/bus.
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
           QFileInfo::exists(QStringLiteral("/run/user/%1/bus").arg(::getuid()));
}

bool systemBusExists()
{
    return qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS") ||
           QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"));
}

} // namespace

void PowerAssertions::preventSystemSleep(const QString &application, const QString &displayReason,
                                         const QString &idleReason)
{
    errors.clear();
    // The order matters: && keeps sessionBus() from being touched when no bus was found.
    if (sessionBusExists() && QDBusConnection::sessionBus().isConnected()) {
        QDBusInterface screensaver(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        const QDBusReply<uint> cookie =
            screensaver.call(QStringLiteral("Inhibit"), application, displayReason);
        if (cookie.isValid())
            screensaverCookie = cookie.value();
        else
            errors << QStringLiteral("display: ") + cookie.error().message();
    } else {
        errors << QStringLiteral("display: no session bus");
    }

    if (systemBusExists() && QDBusConnection::systemBus().isConnected()) {
        QDBusInterface logind(QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        // logind answers with a file descriptor and holds the lock until its last copy is closed,
        // so storing it in the member is what keeps the inhibition alive.
        const QDBusReply<QDBusUnixFileDescriptor> inhibitor =
            logind.call(QStringLiteral("Inhibit"), QStringLiteral("idle"), application, idleReason,
                        QStringLiteral("block"));
        if (inhibitor.isValid())
            idleInhibitor = inhibitor.value();
        else
            errors << QStringLiteral("idle: ") + inhibitor.error().message();
    } else {
        errors << QStringLiteral("idle: no system bus");
    }
}
