// Virtual time and a scripted echo helper for the pinger tests.
#pragma once

#include "Corvalo/Tools/NenPingManager/PingClock.h"
#include "Platform/ICMPEcho/EchoHelper.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace pingtest {

// Time that moves only in advance(), so tests need no real waiting. Timers are sorted by due time
// and then by id, so those due at the same moment run in the order they were scheduled.
class VirtualClock : public PingClock
{
public:
    double nowMs() const override { return m_now; }
    TimerId schedule(double delayMs, std::function<void()> block) override
    {
        const TimerId id = m_nextId++;
        m_timers.emplace(std::make_pair(m_now + delayMs, id), std::move(block));
        return id;
    }
    void cancel(TimerId id) override
    {
        // The key starts with the time, so the id has to be searched for; an unknown id removes
        // nothing.
        std::erase_if(m_timers, [id](const auto &entry) { return entry.first.second == id; });
    }
    // Runs every timer due up to now + ms, in time order.
    void advance(double ms)
    {
        const double until = m_now + ms;
        // The first timer is looked up afresh each round, because a block may add or cancel
        // timers. One added with a due time up to until still runs in this call, as the pinger's
        // chain of sends needs.
        while (!m_timers.empty() && m_timers.begin()->first.first <= until) {
            // Taken out before it runs, so the block stays alive even if it cancels its own id.
            auto entry = m_timers.extract(m_timers.begin());
            // Inside the block nowMs() gives the exact due time, not the end of the step.
            m_now = entry.key().first;
            entry.mapped()();
        }
        m_now = until;
    }

private:
    double m_now = 0;
    TimerId m_nextId = 1;
    std::map<std::pair<double, TimerId>, std::function<void()>> m_timers;
};

// What the scripted host does with each request, by sequence number.
struct HostScript
{
    std::map<quint16, double> replyAfterMs; // missing: never answered
    bool failToStart = false;
    std::optional<quint16> failSendAt;
    std::vector<std::pair<double, quint16>> strayReplies; // (at ms since start, sequence)
};

// Plays a HostScript to the delegate through timers. The helper may be gone when a timer fires, so
// each block holds its own share of m_alive and checks it before it touches this.
class ScriptedHelper : public EchoHelper
{
public:
    ScriptedHelper(VirtualClock &clock, HostScript script, EchoHelperDelegate *delegate)
        : m_clock(clock), m_script(std::move(script)), m_delegate(delegate)
    {}
    void start() override
    {
        // A delay of 0 still waits for advance(), so the delegate hears nothing until the pinger's
        // constructor has returned.
        m_clock.schedule(0, [this, alive = m_alive] {
            if (!*alive)
                return;
            if (m_script.failToStart) {
                m_delegate->echoHelperDidFail(QStringLiteral("no such host"));
                return;
            }
            for (const auto &[at, sequence] : m_script.strayReplies)
                m_clock.schedule(at, [this, alive, sequence] {
                    if (*alive)
                        m_delegate->echoHelperDidReceiveReply(sequence);
                });
            m_delegate->echoHelperDidStart(QHostAddress::LocalHost);
        });
    }
    void sendPing() override
    {
        const quint16 sequence = m_next++;
        ++sent;
        // An empty failSendAt equals no sequence, so then no send fails.
        if (m_script.failSendAt == sequence) {
            m_delegate->echoHelperDidFailToSendPacket(sequence, QStringLiteral("network is down"));
            return;
        }
        // Reported before the reply is scheduled, so the pinger's time-out gets the lower id: a
        // reply due after exactly 1000 ms loses to the time-out.
        m_delegate->echoHelperDidSendPacket(sequence);
        const auto reply = m_script.replyAfterMs.find(sequence);
        if (reply != m_script.replyAfterMs.end())
            m_clock.schedule(reply->second, [this, alive = m_alive, sequence] {
                if (*alive)
                    m_delegate->echoHelperDidReceiveReply(sequence);
            });
    }
    void stop() override { *m_alive = false; }
    // The pinger releases its helper through a queued call, so this may run after the clock is
    // gone; it touches nothing but the flag.
    ~ScriptedHelper() override { *m_alive = false; }

    int sent = 0;

private:
    VirtualClock &m_clock;
    HostScript m_script;
    EchoHelperDelegate *m_delegate;
    quint16 m_next = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Hosts by name; an unknown host never answers.
inline EchoHelperFactory scriptedFactory(VirtualClock &clock, std::map<QString, HostScript> hosts)
{
    // The scripts are copied into the factory but the clock is held by reference, so the clock
    // must outlive the factory's use.
    return [&clock, hosts](const QString &host, EchoHelperDelegate *delegate) -> std::unique_ptr<EchoHelper> {
        const auto found = hosts.find(host);
        return std::make_unique<ScriptedHelper>(clock, found == hosts.end() ? HostScript{} : found->second,
                                                delegate);
    };
}

} // namespace pingtest
