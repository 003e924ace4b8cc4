// Test entry for tests that need a real X server: starts an Xvfb of its own on a free display (or
// uses the DISPLAY it was given) and runs the tests on the xcb platform.
#include "Corvalo/CustomView/QVURLProtocol/QVURLScheme.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

pid_t startXvfb(QByteArray *display)
{
    for (int number = 91; number < 120; ++number) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        *display = ":" + QByteArray::number(number);
        const char *const arguments[] = {"Xvfb",        display->constData(), "-screen", "0",
                                         "1280x800x24", "-nolisten",          "tcp",     nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char **>(arguments), environ) != 0)
            return 0;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QThread::msleep(50);
        if (QFile::exists(socket))
            return pid;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    pid_t xvfb = 0;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        xvfb = startXvfb(&display);
        qputenv("DISPLAY", display);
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
    if (xvfb) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return result;
}
