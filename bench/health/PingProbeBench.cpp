// One probe round of the messaging link's delay probe (three echoes, the mean of their delays)
// against the delay programmed into a loopback responder (goal: within 1 ms of it). As root the
// benchmark runs in a network namespace of its own, where the kernel's echo answers are off and a
// raw socket answers each request after the programmed delay.
#include "Corvalo/Tools/NenPingManager/NENPingManager.h"
#include "Platform/ICMPEcho/ICMPPacket.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kProgrammedMs = 20;

bool writeSysctl(const char *path, const QByteArray &value)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
}

bool enterPrivateNetwork()
{
    // The user is checked first, so unshare is not tried without root. The new namespace starts
    // with nothing but a loopback interface that is down, which is why the rest of this function
    // brings it up.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0)
        return false;
    // Carries no traffic: the interface ioctls just need some socket as a handle.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    // The structure is zeroed and at most IFNAMSIZ - 1 characters are copied, so the name stays
    // terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    // The current flags were read first and are extended here, so setting them does not clear the
    // others.
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    // Both settings belong to the network namespace, so the host keeps its own. Without the first,
    // the kernel's immediate answer would beat the delayed one and the measured delay would be
    // near 0. The second lets processes of these groups open ICMP datagram sockets.
    return up && writeSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1") &&
           writeSysctl("/proc/sys/net/ipv4/ping_group_range", "0 2147483647");
}

// Answers every echo request after the programmed delay.
class DelayedResponder
{
public:
    DelayedResponder()
        : m_fd(::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP)),
          m_notifier(m_fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { answer(); });
    }
    ~DelayedResponder() { ::close(m_fd); }

private:
    void answer()
    {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const ssize_t got =
            ::recvfrom(m_fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &length);
        // A raw socket delivers the IPv4 header too: 20 bytes without options, then 8 bytes of
        // ICMP header. Byte 20 is the ICMP type, and 8 is an echo request. The test also drops
        // failed reads and the responder's own replies, which loopback hands back to this socket
        // and which would otherwise be answered again.
        if (got < 28 || quint8(buffer[20]) != 8)
            return;
        // Copies the ICMP part without the IP header. Identifier, sequence number and payload stay
        // as sent, so the sender can match the reply to its request.
        QByteArray reply(buffer + 20, int(got - 20));
        // Type 0 is an echo reply.
        reply[0] = 0;
        // The checksum covers its own field, which must be zero while the sum is computed.
        reply[2] = reply[3] = 0;
        const quint16 sum = ICMPPacket::checksum(reply);
        // High byte first, as the network expects: 0x1A2B is stored as 1A, 2B.
        reply[2] = char(sum >> 8);
        reply[3] = char(sum & 0xff);
        // Each request gets its own timer and its own copy of the reply, so echoes that overlap do
        // not delay each other. A coarse timer may be off by 5 percent, which is 1 ms of 20 and as
        // much as the goal allows.
        QTimer::singleShot(std::chrono::milliseconds(kProgrammedMs), Qt::PreciseTimer,
                           [fd = m_fd, reply, from] {
                               ::sendto(fd, reply.constData(), size_t(reply.size()), 0,
                                        reinterpret_cast<const sockaddr *>(&from), sizeof(from));
                           });
    }

    // Must stay declared before m_notifier, whose initializer reads it.
    int m_fd;
    QSocketNotifier m_notifier;
};

void BM_ProbeRoundAgainstProgrammedDelay(benchmark::State &state)
{
    DelayedResponder responder;
    NENPingManager manager(0);
    double measured = 0;
    int rounds = 0;
    for (auto _ : state) {
        bool done = false;
        manager.getFatestAddress({QStringLiteral("127.0.0.1")},
                                 [&](const std::optional<QString> &host, double delay) {
                                     done = true;
                                     // A round without a host adds neither a delay nor a count, so
                                     // it does not pull the mean down.
                                     if (host) {
                                         measured += delay;
                                         ++rounds;
                                     }
                                 });
        // The responder answers from this same event loop, so blocking without processing events
        // would keep the reply from being sent. Waiting for done also keeps the variables captured
        // by reference alive until the callback has run.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Without a successful round the mean is 0, which shows as a ratio of 0 and an excess of -20.
    // A mean of 20.4 gives 1.02 and 0.4.
    const double mean = rounds ? measured / rounds : 0;
    state.counters["measured_ms"] = mean;
    state.counters["programmed_ms"] = kProgrammedMs;
    state.counters["ratio"] = mean / kProgrammedMs;
    state.counters["excess_ms"] = mean - kProgrammedMs;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread exists: a namespace change moves only the calling thread.
    if (!enterPrivateNetwork()) {
        fprintf(stderr, "bench_health: needs root for a private network namespace\n");
        // Returns success, so a run without root counts as skipped and not as failed.
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("ProbeRoundAgainstProgrammedDelay", BM_ProbeRoundAgainstProgrammedDelay)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
