/*
 * Fills the services with the process's shared objects, held as plain pointers that the pages do
 * not own. The repeat interval keeps its default.
 */
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckServices.h"

#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"
#include "Platform/CoreAudio/AudioHardware.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

QVDeviceCheckServices QVDeviceCheckServices::standard()
{
    QVDeviceCheckServices services;
    services.app = &QVApp::sharedApp();
    services.av = &AVManager::sharedAV();
    services.audio = &CoreAudio::systemAudioHardware();
    services.permission = &QVMediaPermission::shared();
    services.layingEggs = [](const QString &event) { QVNetwork::layingEggs(event); };
    // Resolved from the executable's folder, so the working directory does not matter, but the
    // QCoreApplication must already exist.
    services.soundsFolder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resources/Audio"));
    services.randomIndex = [](int count) { return int(QRandomGenerator::global()->bounded(count)); };
    return services;
}
