/*
 * Hands logind's sleep and wake announcements to one handler, subscribing to the system bus when a
 * non-empty handler is set.
 */
#include "QVSleepWatcher.h"

#include "QVLog.h"

#include <QDBusConnection>
#include <QFileInfo>

QVSleepWatcher::QVSleepWatcher(QObject *parent) : QObject(parent) {}

void QVSleepWatcher::setHandler(std::function<void(bool sleeping)> handler)
{
    m_handler = std::move(handler);
    // A later handler just replaces the stored one, since the subscription lasts.
    if (!m_handler || m_watching)
        return;
    // Asking Qt for an absent bus costs the exit a wait: look for the socket first.
    const bool busExists = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS") ||
                           QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"));
    if (!busExists || !QDBusConnection::systemBus().isConnected()) {
        QVLogInfo("sleep and wake are not watched: no system bus");
        return;
    }
    // A failed subscription leaves m_watching false, so the next non-empty handler tries again.
    m_watching = QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(prepareForSleep(bool)));
    if (!m_watching)
        QVLogInfo("sleep and wake are not watched: logind does not answer");
}

void QVSleepWatcher::prepareForSleep(bool sleeping)
{
    // The subscription outlives an emptied handler, and calling an empty std::function would
    // throw.
    if (m_handler)
        m_handler(sleeping);
}
