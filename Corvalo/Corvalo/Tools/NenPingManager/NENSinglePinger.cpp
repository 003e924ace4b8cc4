/*
 * Pings one host through an echo helper and a chain of clock timers. The helper's start sends the
 * first request; each sent request waits in m_startDates until a reply or its time-out takes it
 * out, and either one counts as a result. The last wanted result, or a failure, leads to
 * cleanWithStatus, which drops the helper. A null m_pinger marks the ended pinger.
 */
#include "Corvalo/Tools/NenPingManager/NENSinglePinger.h"

#include "QVLog.h"

#include <QCoreApplication>

#include <numeric>

double NENAddressItem::delayMillSeconds() const
{
    // An empty list would divide 0 by 0 below and give NaN.
    if (delayTimes.isEmpty())
        return kNoAnswerMs;
    return std::accumulate(delayTimes.cbegin(), delayTimes.cend(), 0.0) / double(delayTimes.size());
}

std::unique_ptr<NENSinglePinger> NENSinglePinger::startWithHostName(const QString &hostName, qint64 count,
                                                                    Callback pingCallBack,
                                                                    const Environment &environment)
{
    return std::make_unique<NENSinglePinger>(hostName, count, std::move(pingCallBack), environment);
}

NENSinglePinger::NENSinglePinger(const QString &hostName, qint64 count, Callback pingCallBack,
                                 const Environment &environment)
    : m_hostName(hostName), m_environment(environment), m_pingCallBack(std::move(pingCallBack)),
      m_count(count), m_needPingCount(count)
{
    // Stored before start(), so a callback from inside start() would find m_pinger set.
    m_pinger = m_environment.makeHelper(hostName, this);
    m_pinger->start();
}

NENSinglePinger::~NENSinglePinger()
{
    // Cleared first, so that a pinger dropped while running frees its helper and timers without
    // reporting Finished.
    m_pingCallBack = nullptr;
    if (m_pinger)
        cleanWithStatus(NENPingStatus::Finished);
}

void NENSinglePinger::echoHelperDidStart(const QHostAddress &)
{
    // Sent before DidStart is reported: if the first request is refused, the pinger has ended and
    // DidStart is left out.
    sendPing();
    if (!m_pinger)
        return;
    report(NENPingStatus::DidStart);
}

void NENSinglePinger::sendPing()
{
    if (!m_pinger)
        return;
    // Booked before the send, which may fail at once and must find this timer to cancel. With
    // three pings the sends fall at 0, 400 and 800 ms; after that the timer ticks without sending
    // until the pinger ends.
    m_sendTimer = m_environment.clock->schedule(kSendIntervalMs, [this] { sendPing(); });
    if (m_count <= 0)
        return;
    --m_count;
    m_pinger->sendPing();
}

void NENSinglePinger::echoHelperDidSendPacket(quint16 sequence)
{
    Request &request = m_startDates[sequence];
    request.sentAtMs = m_environment.clock->nowMs();
    request.timeout = m_environment.clock->schedule(kTimeoutMs, [this, sequence] { timeOut(sequence); });
}

void NENSinglePinger::echoHelperDidFailToSendPacket(quint16, const QString &error)
{
    QVLogInfo("ping {} failed to send: {}", m_hostName, error);
    cleanWithStatus(NENPingStatus::DidFailToSendPacket);
}

void NENSinglePinger::echoHelperDidFail(const QString &error)
{
    QVLogInfo("ping {} failed: {}", m_hostName, error);
    fail();
}

void NENSinglePinger::echoHelperDidReceiveReply(quint16 sequence)
{
    const auto found = m_startDates.find(sequence);
    if (!m_pinger || found == m_startDates.end())
        return;
    const double delay = m_environment.clock->nowMs() - found->second.sentAtMs;
    m_environment.clock->cancel(found->second.timeout);
    // Taken out before the report, because a callback that ends the pinger clears the map and
    // would leave this iterator dangling.
    m_startDates.erase(found);
    report(NENPingStatus::DidReceivePacket, delay);
    countResult();
}

void NENSinglePinger::timeOut(quint16 sequence)
{
    if (!m_pinger || !m_startDates.erase(sequence))
        return;
    report(NENPingStatus::DidTimeout);
    countResult();
}

void NENSinglePinger::countResult()
{
    // The callback just run may have ended the pinger, hence the check.
    if (m_pinger && ++m_receivedOrDelayCount == m_needPingCount)
        stop();
}

void NENSinglePinger::cleanWithStatus(NENPingStatus status)
{
    if (!m_pinger)
        return;
    m_pinger->stop();
    // The helper may be reporting from inside its own handler: release it once that has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [helper = std::shared_ptr<EchoHelper>(std::move(m_pinger))] {},
        Qt::QueuedConnection);
    m_environment.clock->cancel(m_sendTimer);
    // The timers' blocks capture this, so none may be left when the pinger goes.
    for (const auto &[sequence, request] : m_startDates)
        m_environment.clock->cancel(request.timeout);
    m_startDates.clear();
    report(status);
}

void NENSinglePinger::report(NENPingStatus status, double delayMs)
{
    if (m_pingCallBack)
        m_pingCallBack(
            NENPingItem{m_hostName, status == NENPingStatus::DidReceivePacket ? delayMs : 0, status});
}
