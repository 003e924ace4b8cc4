// Test entry for the echo tests: as root the process moves into a network namespace of its own,
// with loopback up, so its ICMP traffic and sysctls touch nothing outside. Without root the tests
// that need the namespace skip.
#include "PrivateNetwork.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

bool g_private = false;

bool bringLoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

} // namespace

namespace privatenet {

bool isPrivate()
{
    return g_private;
}

bool writeSysctl(const char *path, const QByteArray &value)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

} // namespace privatenet

int main(int argc, char **argv)
{
    // Before any thread exists: a namespace change moves only the calling thread.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0)
        g_private = bringLoopbackUp();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
