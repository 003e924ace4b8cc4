// Shows a file selected in the desktop's file manager.
#pragma once

#include <QString>

// Main thread. Through org.freedesktop.FileManager1 where it answers; otherwise the file's folder is
// opened with the desktop's default handler.
void QVRevealInFileManager(const QString &path);
