// A QVApp's set-up with all its state in a temporary folder, for fixtures, benchmarks and the
// look tools.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include <QTemporaryDir>

#include <memory>

inline QVApp::Setup temporaryAppSetup(const QTemporaryDir &dir)
{
    QVApp::Setup setup;
    setup.cachesRoot = dir.filePath(QStringLiteral("Caches"));
    setup.moviesRoot = dir.filePath(QStringLiteral("Movies"));
    setup.settingsFile = dir.filePath(QStringLiteral("defaults.ini"));
    setup.machine = std::make_shared<MachineProfile>(dir.filePath(QStringLiteral("machine")));
    return setup;
}
