#include "QVLogout.h"

#include "Corvalo/Login/QVTimetableViewController.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QApplication>
#include <QWidget>

void QVLogout(const QVLogoutServices &services)
{
    QVApp &app = *services.app;
    services.leaveMedia();
    services.disconnectLinks();
    services.logoutRequest(
        [](const QJsonValue &answer) { QVLogInfo("退出登录：{}", answer); },
        [](const QVNetworkError &error) { QVLogInfo("退出登录:{}", error.localizedDescription); });
    app.setIsLogout(true);
    app.setUserToken({});
    app.setYyToken({});
    app.setAliyunToken({});
    services.clearTimetablePage();
    services.closeWindows();
    if (QWidget *login = app.loginWC())
        login->show();
}

QVLogoutServices QVProductionLogoutServices()
{
    QVLogoutServices services;
    services.app = &QVApp::sharedApp();
    services.leaveMedia = [] { AVManager::sharedAV().leaveChannelAndDestroy(); };
    services.disconnectLinks = [] {
        IMManager::sharedIM().executeDisconnectServer();
        PPTManager::sharedPPT().executeDisconnectServer();
    };
    services.logoutRequest = &QVNetwork::logoutSuccess;
    services.clearTimetablePage = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *timetable = window->findChild<QVTimetableViewController *>())
                timetable->clearPage();
        }
    };
    services.closeWindows = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
    };
    return services;
}
