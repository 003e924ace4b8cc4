// Shows a file or a folder in the desktop's file manager.
#pragma once

#include <QDBusConnection>
#include <QString>

// Main thread. Both go through org.freedesktop.FileManager1 where it answers on the bus, and otherwise
// open the folder with the desktop's default handler.
// The file selected in its folder.
void QVRevealInFileManager(const QString &path);
// The folder itself; false when the file manager was not there and the default handler had it.
bool QVShowFolderInFileManager(const QString &folder, const QDBusConnection &bus);
