// Test entry for tests of windows on a desktop: an X server of its own (Xvfb at 1920x1080, on a free
// display, or the DISPLAY it was given) with a window manager without a compositor (openbox), and the
// tests on the xcb platform.
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

pid_t spawn(std::initializer_list<const char *> command)
{
    std::vector<char *> arguments;
    for (const char *argument : command)
        arguments.push_back(const_cast<char *>(argument));
    arguments.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0 ? pid : 0;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

pid_t startXvfb(QByteArray *display)
{
    for (int number = 121; number < 160; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        *display = ":" + QByteArray::number(number);
        const pid_t pid =
            spawn({"Xvfb", display->constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        for (int i = 0; i < 100 && pid && !QFile::exists(socket); ++i)
            QThread::msleep(50);
        if (pid && QFile::exists(socket))
            return pid;
        stop(pid);
    }
    return 0;
}

// The window manager has taken the screen once it names itself on the root window.
bool windowManagerRuns()
{
    QProcess check;
    check.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    check.waitForFinished();
    return check.readAllStandardOutput().contains("window id");
}

} // namespace

int main(int argc, char **argv)
{
    pid_t xvfb = 0, windowManager = 0;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        xvfb = startXvfb(&display);
        qputenv("DISPLAY", display);
        windowManager = spawn({"openbox"});
        for (int i = 0; i < 100 && !windowManagerRuns(); ++i)
            QThread::msleep(50);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QVRegisterCoursewareScheme();
    ::testing::InitGoogleTest(&argc, argv);
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    stop(windowManager);
    stop(xvfb);
    return result;
}
