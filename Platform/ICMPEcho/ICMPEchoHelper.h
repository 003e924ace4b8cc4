// The echo helper on this system's sockets. It opens a datagram ICMP socket where the system
// allows one (net.ipv4.ping_group_range), a raw ICMP socket otherwise (root), and where neither
// can be opened it times a TCP connect to a given port of the host instead: a refused or accepted
// connection both take one round trip, and a connect with no route is a request that did not go out.
#pragma once

#include "Platform/ICMPEcho/EchoHelper.h"
#include "Platform/ICMPEcho/ICMPPacket.h"

#include <QObject>

#include <chrono>
#include <map>

class QSocketNotifier;
class QTimer;

// Main thread.
class ICMPEchoHelper : public QObject, public EchoHelper
{
    Q_OBJECT

public:
    enum class Mode { None, Datagram, Raw, TcpConnect };

    struct Options
    {
        // The port whose TCP connect stands in for an echo where no ICMP socket opens; 0 for none.
        quint16 fallbackPort = 0;
        // A name that does not resolve within this time counts as failed.
        std::chrono::milliseconds resolveTimeout{3000};
        // Which ICMP socket kinds may be tried; tests switch them off to reach the fallback.
        bool allowDatagram = true;
        bool allowRaw = true;
    };

    ICMPEchoHelper(const QString &hostName, EchoHelperDelegate *delegate, const Options &options,
                   QObject *parent = nullptr);
    ~ICMPEchoHelper() override;

    void start() override;
    void sendPing() override;
    void stop() override;

    Mode mode() const { return m_mode; }

    // A factory for the pinger: every helper with the same options.
    static EchoHelperFactory factory(const Options &options);

private:
    void resolved(const QHostAddress &address);
    void fail(const QString &error);
    bool openICMPSocket(int type);
    void readDatagrams();
    void sendTcpProbe(quint16 sequence);
    void finishTcpProbe(quint16 sequence);

    const QString m_hostName;
    EchoHelperDelegate *const m_delegate;
    const Options m_options;
    QHostAddress m_address;
    ICMPPacket::Family m_family = ICMPPacket::Family::IPv4;
    Mode m_mode = Mode::None;
    bool m_running = false;
    int m_lookupId = -1;
    QTimer *m_resolveTimer = nullptr;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint16 m_identifier = 0;
    quint16 m_nextSequence = 0;
    std::map<quint16, QSocketNotifier *> m_tcpProbes; // connects under way, each owning its socket
};
