// Pings one host a given number of times, 0.4 s apart, each request with a 1 s time-out, and
// reports every result. Replies pair with their requests by sequence number; a reply cancels its
// request's time-out, and a reply that matches no waiting request is ignored.
#pragma once

#include "Corvalo/Tools/NenPingManager/NENPingItem.h"
#include "Corvalo/Tools/NenPingManager/PingClock.h"
#include "Platform/ICMPEcho/EchoHelper.h"

#include <functional>
#include <map>
#include <memory>

// Main thread.
class NENSinglePinger : public EchoHelperDelegate
{
public:
    using Callback = std::function<void(const NENPingItem &item)>;

    static constexpr double kSendIntervalMs = 400;
    static constexpr double kTimeoutMs = 1000;

    struct Environment
    {
        EchoHelperFactory makeHelper;
        PingClock *clock = nullptr;
    };

    // Makes a pinger and starts its echo helper; pinging begins when the helper has started.
    static std::unique_ptr<NENSinglePinger> startWithHostName(const QString &hostName, qint64 count,
                                                              Callback pingCallBack,
                                                              const Environment &environment);
    NENSinglePinger(const QString &hostName, qint64 count, Callback pingCallBack,
                    const Environment &environment);
    ~NENSinglePinger() override;

    void stop() { cleanWithStatus(NENPingStatus::Finished); }
    void fail() { cleanWithStatus(NENPingStatus::Error); }
    bool hasEnded() const { return !m_pinger; }

    QString hostName() const { return m_hostName; }

private:
    struct Request
    {
        double sentAtMs = 0;
        PingClock::TimerId timeout = 0;
    };

    void sendPing();
    void timeOut(quint16 sequence);
    void countResult();
    void cleanWithStatus(NENPingStatus status);
    void report(NENPingStatus status, double delayMs = 0);

    void echoHelperDidStart(const QHostAddress &address) override;
    void echoHelperDidFail(const QString &error) override;
    void echoHelperDidSendPacket(quint16 sequence) override;
    void echoHelperDidFailToSendPacket(quint16 sequence, const QString &error) override;
    void echoHelperDidReceiveReply(quint16 sequence) override;

    const QString m_hostName;
    const Environment m_environment;
    Callback m_pingCallBack;
    std::unique_ptr<EchoHelper> m_pinger;
    PingClock::TimerId m_sendTimer = 0;
    std::map<quint16, Request> m_startDates; // the requests waiting for their reply
    qint64 m_count = 0;
    qint64 m_needPingCount = 0;
    qint64 m_receivedOrDelayCount = 0;
};
