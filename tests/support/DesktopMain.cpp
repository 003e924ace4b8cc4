// Test entry for tests of windows on a desktop: an X server of its own (Xvfb at 1920x1080, on a free
// display, or the DISPLAY it was given) with a window manager without a compositor (openbox), and the
// tests on the xcb platform.
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <poll.h>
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

// The server picks a free display itself and names it on a pipe (-displayfd): test programs that
// start at the same moment never race for one.
pid_t startXvfb(QByteArray *display)
{
    int names[2];
    if (pipe(names) != 0)
        return 0;
    const QByteArray writeEnd = QByteArray::number(names[1]);
    const pid_t pid = spawn(
        {"Xvfb", "-displayfd", writeEnd.constData(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    close(names[1]);
    QByteArray number;
    pollfd wait{names[0], POLLIN, 0};
    char c = 0;
    while (pid && poll(&wait, 1, 20000) == 1 && read(names[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(names[0]);
    if (number.isEmpty()) {
        stop(pid);
        return 0;
    }
    *display = ":" + number;
    return pid;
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

// Mesa unloads its GL driver when Qt's share context goes, at the end of the run; LeakSanitizer then
// cannot name the module of the buffers the driver kept, so no suppression matches them. The drivers
// loaded so far stay loaded for the life of the process.
void keepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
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
        keepGlDriversLoaded();
        result = RUN_ALL_TESTS();
    }
    stop(windowManager);
    stop(xvfb);
    return result;
}
