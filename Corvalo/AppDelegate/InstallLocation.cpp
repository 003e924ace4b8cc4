/*
 * Judges the bundle's place purely from the text of its path, without touching the file system.
 */
#include "InstallLocation.h"

#include <algorithm>

namespace {

QStringList components(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// The bundle's own name is dropped first, so X.app does not count as its own container:
// /Applications/Y.app/X.app leaves Applications and Y.app, and Y.app matches.
bool isInsideAnotherApplication(const QString &bundlePath)
{
    QStringList above = components(bundlePath);
    if (!above.isEmpty())
        above.removeLast();
    return std::any_of(above.begin(), above.end(),
                       [](const QString &component) { return component.endsWith(QStringLiteral(".app")); });
}

bool isInApplicationsFolder(const QString &bundlePath, const QStringList &applicationsFolders)
{
    const bool underOne = std::any_of(applicationsFolders.begin(), applicationsFolders.end(),
                                      [&](const QString &folder) { return bundlePath.startsWith(folder); });
    return underOne || components(bundlePath).contains(QStringLiteral("Applications"));
}

} // namespace

bool QVInstallLocationNeedsMove(const QString &bundlePath, const QStringList &applicationsFolders)
{
    return isInsideAnotherApplication(bundlePath) || !isInApplicationsFolder(bundlePath, applicationsFolders);
}
