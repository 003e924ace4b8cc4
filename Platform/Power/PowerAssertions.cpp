#include "PowerAssertions.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

void PowerAssertions::preventSystemSleep(const QString &application, const QString &displayReason,
                                         const QString &idleReason)
{
    errors.clear();
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        QDBusInterface screensaver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                                   QStringLiteral("org.freedesktop.ScreenSaver"), session);
        const QDBusReply<uint> cookie = screensaver.call(QStringLiteral("Inhibit"), application, displayReason);
        if (cookie.isValid())
            screensaverCookie = cookie.value();
        else
            errors << QStringLiteral("display: ") + cookie.error().message();
    } else {
        errors << QStringLiteral("display: no session bus");
    }

    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        QDBusInterface logind(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"), system);
        const QDBusReply<QDBusUnixFileDescriptor> inhibitor =
            logind.call(QStringLiteral("Inhibit"), QStringLiteral("idle"), application, idleReason, QStringLiteral("block"));
        if (inhibitor.isValid())
            idleInhibitor = inhibitor.value();
        else
            errors << QStringLiteral("idle: ") + inhibitor.error().message();
    } else {
        errors << QStringLiteral("idle: no system bus");
    }
}
