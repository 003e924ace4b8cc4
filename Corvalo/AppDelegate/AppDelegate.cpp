/*
 * Carries the client from launch to exit and settles whether a quit may go ahead. A Quit event
 * sent to the application object meets the event filter, which lets it pass or swallows it while
 * the quit question is open; a confirmed answer posts a second Quit event, and m_quitApproved lets
 * that one through unasked. SIGTERM goes from the signal handler through a socket pair to the
 * event loop and joins the same path already approved. The shutdown itself hangs on aboutToQuit.
 * URL launches are decoded, checked against the signed-in user and stored in QVApp before the
 * window's controller hears of them.
 */
#include "AppDelegate.h"

#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"
#include "QuitPolicy.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Platform/Power/PowerAssertions.h"
#include "Platform/URLEvents/URLEventChannel.h"
#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"
#include "QVUncaughtExceptionHandler.h"
#include "WebJSBridgeBase.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global because a signal handler is given no object. The handler writes to [1] and the notifier
// watches [0]; -1 means the pair is not made yet.
int terminationPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls such as write() are allowed, so
// logging and quitting are left to handleTerminationSignal on the event loop.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

// Empty when there is no main window or it has no controller, which the quit rule takes as nothing
// to ask about.
QString mainControllerClassName()
{
    QVWindow *window = QVWindow::mainWindow();
    QWidget *controller = window ? window->contentController() : nullptr;
    // The class's own name, without a namespace: controllers are told apart by it.
    return controller
               ? QString::fromLatin1(controller->metaObject()->className()).section(QStringLiteral("::"), -1)
               : QString();
}

} // namespace

AppDelegate::AppDelegate(QVShellServices &services, QObject *parent) : QObject(parent), m_services(services)
{}

AppDelegate::~AppDelegate()
{
    // qApp is null once the application object is gone, and the delegate may outlive it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void AppDelegate::setURLEventChannel(URLEventChannel *channel)
{
    m_urlEvents = channel;
    connect(channel, &URLEventChannel::urlReceived, this, &AppDelegate::handleURLEvent);
}

void AppDelegate::applicationWillFinishLaunching()
{
    QVLog::logLevelAll();
    QVLog::addLogger(QVLog::makeOSLogger());
    m_fileLogger = std::make_shared<QVFileLogger>();
    m_fileLogger->setRollingFrequency(std::chrono::seconds(86400));
    m_fileLogger->setMaximumFileSize(209715200);
    m_fileLogger->setMaximumNumberOfLogFiles(7);
    m_fileLogger->set_formatter(std::make_unique<QVLogFormatter>());
    QVLog::addLogger(m_fileLogger);
    QVUncaughtExceptionHandler::install();
    // The web pages' bridge traffic carries the session's tokens.
    WebJSBridgeBase::setLogFilter([](const QJsonObject &message) { return QVLog::maskSecrets(message); });

    // The file logger has to exist by now, because QVApp is given its current path.
    QVApp &app = QVApp::sharedApp();
    m_services.installSessionKeeper(app);
    app.setLogPath(m_fileLogger->currentLogFilePath());
    QVLogInfo("{} Version:{} Build:{}", app.appBundleName(), app.appVersion(), app.appBuildVersion());
    QVLogInfo("Log 路径：{}", app.logPath());
}

void AppDelegate::applicationDidFinishLaunching()
{
    QVariantMap hardware;
    const QMap<QString, QString> deviceInfo = QVApp::sharedApp().deviceInfo();
    for (auto it = deviceInfo.begin(); it != deviceInfo.end(); ++it)
        hardware.insert(it.key(), it.value());
    QVLogWarn("硬件信息：{}", hardware);
    m_services.getInternetIP();
    activateApplication();
    m_services.startReachabilityMonitoring();

    m_power = std::make_unique<PowerAssertions>();
    m_power->preventSystemSleep(QApplication::applicationName(), QStringLiteral("Describe Activity Type"),
                                QStringLiteral("IdleSleepOff"));
    for (const QString &failure : m_power->failures())
        QVLogWarn("电源管理：{}", failure);
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate()
{
    if (!QVQuitNeedsQuestion(mainControllerClassName(), QVApp::sharedApp().terminateType()))
        return TerminateReply::Now;
    // A further quit request while the question is open is held back without opening a second one.
    if (m_questionShown)
        return TerminateReply::Later;
    m_questionShown = true;
    QVWindow *presenter = QVWindow::mainWindow();
    // Calling an empty std::function throws, so setQuitQuestion must come before a quit that needs
    // the question. The answer captures this, so the delegate must still exist when it arrives.
    m_quitQuestion(presenter ? presenter->contentController() : nullptr, [this](bool confirmed) {
        m_questionShown = false;
        if (!confirmed)
            return;
        m_services.layingEggs(QStringLiteral("退出教室"));
        approveQuit();
    });
    return TerminateReply::Later;
}

void AppDelegate::applicationWillTerminate()
{
    // Makes a repeated call harmless: media and links are shut down once.
    if (m_terminated)
        return;
    m_terminated = true;
    m_services.leaveChannelAndDestroy();
    m_services.quitMessagingLink();
    m_services.quitWhiteboardLink();
    QVApp::sharedApp().deleteCaches();
    QVLogInfo("软件关闭");
    // Comes last so that the closing line is flushed too.
    QVLog::flush();
}

void AppDelegate::handleURLEvent(const QString &url)
{
    const std::optional<QVLaunchPayload> payload = QVDecodeLaunchURL(url, QVConfig::current()->appKey());
    if (!payload) {
        QVLogWarn("URL 启动参数无法解析");
        activateApplication();
        return;
    }
    QVLogInfo("URL 启动参数：{}", QVLog::maskSecretsInText(payload->json));
    QVApp &app = QVApp::sharedApp();
    const QString signedIn = app.openID();
    // With 42 signed in, a payload for 43 stops here before anything is stored; with nobody signed
    // in, any non-empty openID goes on.
    if (payload->openID.isEmpty() || (!signedIn.isEmpty() && signedIn != payload->openID)) {
        activateApplication();
        return;
    }
    app.setNetworkStartupParameters(payload->json);
    QVWindow *window = QVWindow::mainWindow();
    // A cross-cast from the widget to an interface it may also implement; a null window or another
    // kind of controller gives null. The receiver gets no arguments, so QVApp must hold the
    // parameters before it is called.
    if (auto *receiver =
            dynamic_cast<QVLaunchParametersReceiver *>(window ? window->contentController() : nullptr)) {
        app.handleLoginAuthJSON();
        receiver->launchParametersArrived();
        return;
    }
    // The login window, or none: the parameters wait for the sign-in.
    activateApplication();
}

void AppDelegate::installQuitHandling()
{
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // allowsInteraction() is asked last because a true reply takes the session's permission to
        // interact, which release() below hands back.
        if (m_quitApproved ||
            !QVQuitNeedsQuestion(mainControllerClassName(), QVApp::sharedApp().terminateType()) ||
            !manager.allowsInteraction())
            return;
        // The quit question needs an answer the session cannot wait for without a nested event loop:
        // the logout is cancelled and the question asked on the application's own quit path.
        manager.cancel();
        manager.release();
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    });

    // If the pair cannot be made, no handler is installed and SIGTERM keeps the effect it had.
    if (terminationPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) == 0) {
        m_terminationNotifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
        connect(m_terminationNotifier, &QSocketNotifier::activated, this,
                &AppDelegate::handleTerminationSignal);
        struct sigaction action
        {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
    }
}

QString AppDelegate::currentLogFilePath() const
{
    return m_fileLogger ? m_fileLogger->currentLogFilePath() : QString();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != qApp || event->type() != QEvent::Quit || m_quitApproved)
        return QObject::eventFilter(watched, event);
    if (applicationShouldTerminate() == TerminateReply::Now) {
        // The approval is kept, so a later Quit event or session logout does not ask again.
        m_quitApproved = true;
        return QObject::eventFilter(watched, event);
    }
    // Swallowing the event keeps the application running until approveQuit posts a new one.
    return true;
}

// The flag is set before the event is delivered, or the filter would ask once more. Posting lets
// the calling callback return first; Qt's event queue owns the event.
void AppDelegate::approveQuit()
{
    m_quitApproved = true;
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
}

void AppDelegate::activateApplication()
{
    if (QVWindow *window = QVWindow::mainWindow()) {
        window->raise();
        window->activateWindow();
    }
}

void AppDelegate::handleTerminationSignal()
{
    char byte;
    // The byte must be taken out, or the notifier would keep firing for the same signal.
    [[maybe_unused]] const ssize_t read = ::read(terminationPipe[0], &byte, 1);
    QVLogInfo("收到 SIGTERM，退出");
    approveQuit();
}
