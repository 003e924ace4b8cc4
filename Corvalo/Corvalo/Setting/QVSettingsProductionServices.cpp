/*
 * Fills two structs of pointers and callbacks with the application's shared objects, so that the
 * settings pages and the camera check reach them through the struct alone. The app and av pointers
 * are taken once, when a function here runs. The lambdas look up the image loader, log path,
 * configuration and permission object again at each call, so they follow later changes in those.
 */
#include "QVSettingsProductionServices.h"

#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/Login/QVLogout.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/Setting/Pages/QVStorageCleaner.h"
#include "Corvalo/Tools/MediaPermission/QVMediaPermission.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QVSettingsPageServices QVProductionSettingsPageServices()
{
    QVSettingsPageServices services;
    services.app = &QVApp::sharedApp();
    services.av = &AVManager::sharedAV();
    services.layingEggs = &QVNetwork::layingEggs;
    services.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    services.logout = [] { QVLogout(QVProductionLogoutServices(QVApp::sharedApp())); };
    services.imageCacheSize = [] {
        return QVStorageCleaner::folderSizeAtPath(QVImageLoader::sharedLoader().cacheFolder(), {});
    };
    services.clearImageCache = [] {
        // removeRecursively removes a link, never what it points to.
        const QDir cache(QVImageLoader::sharedLoader().cacheFolder());
        // Hidden and system entries are listed so that they are cleared too. NoDotAndDotDot is
        // essential: without it the loop would reach the cache folder itself and its parent. The
        // folder stays, only its contents go.
        for (const QFileInfo &entry :
             cache.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            // isDir() follows links and is also true for a link to a folder, so the isSymLink()
            // test sends such a link to QFile::remove, which deletes the link alone.
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    };
    services.logsFolder = [] {
        // A log at /a/b/app.log gives /a/b. An empty path is answered first, as it has no folder
        // to derive.
        const QString log = QVApp::sharedApp().logPath();
        return log.isEmpty() ? QString() : QFileInfo(log).absolutePath();
    };
    services.questionnaireAddress = [] {
        // A missing address becomes an empty string, so the caller tests isEmpty() and not an
        // optional.
        return QVConfig::current()->fixedAddress(u"questionnaire"_s).value_or(QString());
    };
    return services;
}

TestCameraView::Services QVProductionCameraServices()
{
    TestCameraView::Services services;
    services.app = &QVApp::sharedApp();
    services.av = &AVManager::sharedAV();
    services.cameraAuthorized = [] {
        return QVMediaPermission::shared().authorizationStatus(QVMediaType::Video) ==
               QVAuthorizationStatus::Authorized;
    };
    services.openPrivacySettings = [] {
        QVMediaPermission::shared().openPrivacySettings(QVMediaType::Video);
    };
    services.layingEggs = &QVNetwork::layingEggs;
    return services;
}
