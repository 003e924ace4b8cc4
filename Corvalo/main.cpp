// The Corvalo program: one instance per user; a second one hands its URL-scheme launch to the first.
#include "AppDelegate/AppDelegate.h"
#include "AppDelegate/ClassroomShellServices.h"
#include "AppDelegate/QVWindowRegistry.h"
#include "AppDelegate/StartWarmUp.h"
#include "AppDelegate/WarningQuitQuestion.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Login/QVEntryServices.h"
#include "Corvalo/Login/QVTimetableWindow.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Setting/DeviceCheck/QVDeviceCheckPages.h"
#include "Corvalo/Setting/QVSettingsPageRegistry.h"
#include "Corvalo/Setting/QVSettingsProductionServices.h"
#include "Platform/URLEvents/URLEventChannel.h"
#include "SnipManager.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Qt WebEngine reads its custom schemes before the application exists.
    QVRegisterCoursewareScheme();
    startFontConfigurationWarmUp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QVApp::appBundleName());
    QApplication::setOrganizationDomain(QVApp::appBundleID());
    QApplication::setApplicationVersion(QVApp::appVersion());
    app.setProperty("CFBundleVersion", QVApp::appBuildVersion());

    const QStringList arguments = QApplication::arguments();
    // Starts, runs both launch phases, enters the event loop and quits in order: for checks and benchmarks.
    const bool startupCheck = arguments.contains(QStringLiteral("--startup-check"));
    const QString url = URLEventChannel::urlArgument(arguments, QStringLiteral(CORVALO_URL_SCHEME));
    URLEventChannel urlEvents(
        qEnvironmentVariable("CORVALO_URL_SOCKET", URLEventChannel::defaultSocketName()));
    if (!urlEvents.listen())
        return url.isEmpty() || urlEvents.sendToRunningInstance(url) ? 0 : 1;
    startWarmUp();

    ClassroomShellServices services;
    registerDeviceCheckPages();
    registerSettingsPages(QVProductionSettingsPageServices, QVProductionCameraServices);
    AppDelegate delegate(services);
    delegate.setQuitQuestion(warningQuitQuestion);
    delegate.applicationWillFinishLaunching();
    // A warning dialog ends an open screen snip without a result.
    QVWarningViewController::setSnipManager(QVApp::sharedApp().snipManager());
    delegate.setURLEventChannel(&urlEvents);
    delegate.installQuitHandling();

    // Each window by one line; the first login window is the program's first window.
    QVApp &state = QVApp::sharedApp();
    QVWindowRegistry windows;
    QVEntryServices entry(state, windows, &IMManager::sharedIM);
    windows.registerWindow(QStringLiteral("Login"), [&] { return entry.loginWindow(); });
    windows.registerWindow(QStringLiteral("Update"), [&] { return entry.updateWindow(); });
    windows.registerWindow(QStringLiteral("Timetable"), [&] {
        return QVMakeTimetableWindow(state, IMManager::sharedIM(), QVImageLoader::sharedLoader());
    });
    windows.registerWindow(QStringLiteral("Classroom"), [] { return QVMakeClassroomWindow(); });
    state.setWindowFactory(&windows);
    // The windows hand over to each other and every quit is asked for, so no last close quits by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    awaitFontConfiguration();
    if (QWidget *login = state.loginWC())
        login->show();

    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        if (!url.isEmpty())
            delegate.handleURLEvent(url);
        if (startupCheck)
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    });
    const int status = app.exec();
    state.setWindowFactory(nullptr);
    // The windows with web views go before the application: a web page must go before its profile,
    // and the default profile goes with the application.
    delete state.classWC();
    delete state.timetableWC();
    return status;
}
