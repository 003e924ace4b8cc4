// The Corvalo program: one instance per user; a second one hands its URL-scheme launch to the first.
#include "AppDelegate/AppDelegate.h"
#include "AppDelegate/ClassroomShellServices.h"
#include "AppDelegate/WarningQuitQuestion.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/URLEvents/URLEventChannel.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    // Qt WebEngine reads its custom schemes before the application exists.
    QVRegisterCoursewareScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QVApp::appBundleName());
    QApplication::setOrganizationDomain(QVApp::appBundleID());
    QApplication::setApplicationVersion(QVApp::appVersion());
    app.setProperty("CFBundleVersion", QVApp::appBuildVersion());

    const QStringList arguments = QApplication::arguments();
    // Starts, runs both launch phases, enters the event loop and quits in order: for checks and benchmarks.
    const bool startupCheck = arguments.contains(QStringLiteral("--startup-check"));
    const QString url = URLEventChannel::urlArgument(arguments, QStringLiteral(CORVALO_URL_SCHEME));
    URLEventChannel urlEvents(qEnvironmentVariable("CORVALO_URL_SOCKET", URLEventChannel::defaultSocketName()));
    if (!urlEvents.listen())
        return url.isEmpty() || urlEvents.sendToRunningInstance(url) ? 0 : 1;

    ClassroomShellServices services;
    AppDelegate delegate(services);
    delegate.setQuitQuestion(warningQuitQuestion);
    delegate.applicationWillFinishLaunching();
    QVClassroomWindowFactory windows;
    QVApp::sharedApp().setWindowFactory(&windows);
    delegate.setURLEventChannel(&urlEvents);
    delegate.installQuitHandling();

    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        if (!url.isEmpty())
            delegate.handleURLEvent(url);
        if (startupCheck)
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    });
    return app.exec();
}
