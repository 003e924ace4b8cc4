#include "QVFileReveal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Sends the file manager's call for one path without waiting for its answer; false when no file
// manager runs or can be started on the bus.
bool callFileManager(QDBusConnection bus, const QString &method, const QString &path)
{
    const QString service = u"org.freedesktop.FileManager1"_s;
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || !(names->isServiceRegistered(service).value() ||
                    names->activatableServiceNames().value().contains(service)))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, u"/org/freedesktop/FileManager1"_s, service, method);
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.send(call);
}

} // namespace

void QVRevealInFileManager(const QString &path)
{
    if (!callFileManager(QDBusConnection::sessionBus(), u"ShowItems"_s, path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool QVShowFolderInFileManager(const QString &folder, const QDBusConnection &bus)
{
    if (callFileManager(bus, u"ShowFolders"_s, folder))
        return true;
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    return false;
}
