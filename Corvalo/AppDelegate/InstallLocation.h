// Whether the application bundle lies where the client expects it. On this platform a program runs from
// wherever it is installed, so the check is not made at start-up; the rule is kept for packaging tools.
#pragma once

#include <QString>
#include <QStringList>

// True when the bundle lies inside another application bundle ("<x>.app" among the folders above it) or
// outside every Applications folder (neither under one of `applicationsFolders`, as text, nor with a
// folder named "Applications" on its path). Any thread.
bool QVInstallLocationNeedsMove(const QString &bundlePath, const QStringList &applicationsFolders);
