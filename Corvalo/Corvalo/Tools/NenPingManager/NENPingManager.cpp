/*
 * Pings a list of hosts side by side and answers with the lowest mean delay. start gives each host
 * a pinger whose callback files its results in a shared Request and counts the running pingers
 * down. finish runs at each ending and once after the loop, and lets the answer through when the
 * count is zero. Start and answer are both queued, so the handler never runs inside
 * getFatestAddress.
 */
#include "Corvalo/Tools/NenPingManager/NENPingManager.h"

#include "Platform/ICMPEcho/ICMPEchoHelper.h"
#include "QVLog.h"

#include <QPointer>

#include <algorithm>
#include <optional>

// One request's results. Its pingers hold it through their callbacks until all have ended.
struct NENPingManager::Request
{
    Handler handler;
    QStringList failedHosts;
    std::vector<NENAddressItem> addressItems; // in the order of each host's first result
    std::vector<std::shared_ptr<NENSinglePinger>> pingers;
    int running = 0;
    bool armed = false;
    bool done = false;
    QPointer<QObject> context;

    // The reference is good only until the next new host: emplace_back may move the items.
    NENAddressItem &itemFor(const QString &host)
    {
        const auto found = std::find_if(addressItems.begin(), addressItems.end(),
                                        [&](const NENAddressItem &item) { return item.hostName == host; });
        if (found != addressItems.end())
            return *found;
        return addressItems.emplace_back(host);
    }
};

NENPingManager::NENPingManager(quint16 fallbackPort, QObject *parent)
    : QObject(parent), m_systemClock(std::make_unique<SystemPingClock>())
{
    ICMPEchoHelper::Options options;
    options.fallbackPort = fallbackPort;
    // The environment keeps a raw pointer to the clock. m_systemClock is declared first and so
    // destroyed last, after the pingers in m_singlePingerArray that still use it.
    m_environment = {ICMPEchoHelper::factory(options), m_systemClock.get()};
}

NENPingManager::NENPingManager(EchoHelperFactory makeHelper, PingClock *clock, QObject *parent)
    : QObject(parent), m_environment{std::move(makeHelper), clock}
{}

NENPingManager::~NENPingManager()
{
    for (const auto &weak : m_requests) {
        if (const auto request = weak.lock()) {
            // Set before stop(), because stop() reports Finished and the callback then calls
            // finish, which would otherwise queue an answer.
            request->done = true;
            // Request, pinger and callback hold each other in a ring. Moving the list out breaks
            // it, and the local copy keeps the pingers alive while they stop.
            const auto pingers = std::move(request->pingers);
            for (const auto &pinger : pingers)
                pinger->stop();
        }
    }
}

void NENPingManager::getFatestAddress(const QStringList &addressList, Handler handler)
{
    QMetaObject::invokeMethod(
        this, [this, addressList, handler = std::move(handler)] { start(addressList, handler); },
        Qt::QueuedConnection);
}

void NENPingManager::start(const QStringList &addressList, Handler handler)
{
    if (addressList.isEmpty()) {
        QVLogError("addressList can't be empty");
        return;
    }
    std::erase_if(m_requests, [](const std::weak_ptr<Request> &weak) { return weak.expired(); });
    auto request = std::make_shared<Request>();
    request->handler = std::move(handler);
    request->context = this;
    m_requests.push_back(request);
    // Earlier requests go on: their own Request still holds their pingers.
    m_singlePingerArray.clear();

    for (const QString &host : addressList) {
        ++request->running;
        auto callback = [request, host](const NENPingItem &item) {
            switch (item.status) {
            case NENPingStatus::DidReceivePacket:
                // A host listed twice has two pingers that add to one item.
                request->itemFor(host).delayTimes.append(item.millSecondsDelay);
                break;
            case NENPingStatus::DidTimeout:
                // A lost reply weighs as 1000 ms: 30, 30 and one time-out give a mean of about
                // 353.
                request->itemFor(host).delayTimes.append(NENAddressItem::kNoAnswerMs);
                break;
            case NENPingStatus::DidFailToSendPacket:
            case NENPingStatus::Error:
                // One failure rules the host out, even after good replies. A pinger reports just
                // one ending, so running falls once for each.
                request->failedHosts.append(host);
                --request->running;
                finish(request);
                break;
            case NENPingStatus::Finished:
                --request->running;
                finish(request);
                break;
            case NENPingStatus::DidStart:
                break;
            }
        };
        auto pinger = std::shared_ptr<NENSinglePinger>(
            NENSinglePinger::startWithHostName(host, kPingsPerHost, std::move(callback), m_environment));
        request->pingers.push_back(pinger);
        m_singlePingerArray.push_back(pinger);
    }
    // Armed only now, so a host that fails at once cannot finish the request before the rest start.
    request->armed = true;
    // Needed when every pinger has ended inside the loop, since no later callback would call
    // finish.
    finish(request);
}

void NENPingManager::finish(const std::shared_ptr<Request> &request)
{
    if (!request->armed || request->running > 0 || request->done)
        return;
    request->done = true;
    if (!request->context) {
        request->pingers.clear();
        return;
    }
    // finish may be running inside a pinger's callback, and clearing the list there could destroy
    // that pinger while it is on the stack; the queued call runs after it has returned.
    QMetaObject::invokeMethod(
        request->context.data(),
        [request] {
            std::vector<NENAddressItem> candidates;
            for (const NENAddressItem &item : request->addressItems) {
                const bool measured = !item.delayTimes.isEmpty() && item.delayMillSeconds() != 0;
                if (measured && !request->failedHosts.contains(item.hostName))
                    candidates.push_back(item);
            }
            // The stable sort leaves hosts with equal means in the order of their first results.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const NENAddressItem &a, const NENAddressItem &b) {
                                 return a.delayMillSeconds() < b.delayMillSeconds();
                             });
            // The pingers have ended: dropping them ends the request's hold on itself.
            request->pingers.clear();
            if (candidates.empty())
                request->handler(std::nullopt, NENAddressItem::kNoAnswerMs);
            else
                request->handler(candidates.front().hostName, candidates.front().delayMillSeconds());
        },
        Qt::QueuedConnection);
}
