// Finds the fastest of a list of hosts: three pings each, the lowest mean delay wins. It is the
// messaging link's delay probe.
#pragma once

#include "Corvalo/QVAppManager/IMManager/IMDelayProbe.h"
#include "Corvalo/Tools/NenPingManager/NENSinglePinger.h"
#include "Corvalo/Tools/NenPingManager/PingClock.h"

#include <QObject>

#include <memory>
#include <vector>

// Main thread.
class NENPingManager : public QObject, public IMDelayProbe
{
    Q_OBJECT

public:
    static constexpr qint64 kPingsPerHost = 3;

    // The real echo helper and clock, with a TCP connect to `fallbackPort` where no ICMP socket opens.
    explicit NENPingManager(quint16 fallbackPort, QObject *parent = nullptr);
    // Tests give their own helper and clock.
    NENPingManager(EchoHelperFactory makeHelper, PingClock *clock, QObject *parent = nullptr);
    ~NENPingManager() override;

    // The handler is called once on the main queue, with the fastest host and its mean delay, or
    // with nothing and 1000 when no host could be measured; never for an empty list.
    void getFatestAddress(const QStringList &addressList, Handler handler) override;

    // The pingers of the latest request.
    const std::vector<std::shared_ptr<NENSinglePinger>> &singlePingerArray() const
    {
        return m_singlePingerArray;
    }

private:
    struct Request;

    void start(const QStringList &addressList, Handler handler);
    static void finish(const std::shared_ptr<Request> &request);

    std::unique_ptr<SystemPingClock> m_systemClock;
    NENSinglePinger::Environment m_environment;
    std::vector<std::shared_ptr<NENSinglePinger>> m_singlePingerArray;
    std::vector<std::weak_ptr<Request>> m_requests; // running ones, stopped with the manager
};
