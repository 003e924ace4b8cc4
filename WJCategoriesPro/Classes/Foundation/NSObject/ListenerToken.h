// A listener's proof of life for the multi-delegate proxies it registers with.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace WJ {

namespace detail {

class ListenerLife;

/// Marks a delivery running on this thread and the listener it is calling right now, so that a
/// listener revoked from inside its own callback does not wait for that very call.
class DeliveryFrame
{
public:
    DeliveryFrame() noexcept;
    ~DeliveryFrame();
    DeliveryFrame(const DeliveryFrame &) = delete;
    DeliveryFrame &operator=(const DeliveryFrame &) = delete;

    void setCurrent(const ListenerLife *life) noexcept { m_current = life; }

    /// How many deliveries on this thread are calling the listener now.
    static std::uint32_t callsOnThisThread(const ListenerLife *life) noexcept;

private:
    const ListenerLife *m_current = nullptr;
    const DeliveryFrame *m_outer;
};

/// Shared between a listener's token and the proxies that hold the listener.
/// Counts the calls in progress so that revoking can wait for them.
class ListenerLife
{
public:
    // Any thread.
    /// Starts a call: false (and nothing counted) once the listener is revoked.
    bool enter() noexcept
    {
        if (!(m_state.fetch_add(1, std::memory_order_acquire) & DeadBit))
            return true;
        leave();
        return false;
    }
    /// Ends a call begun by enter().
    void leave() noexcept
    {
        if (m_state.fetch_sub(1, std::memory_order_release) & DeadBit)
            m_state.notify_all();
    }
    /// Marks the listener gone, then waits until every call on other threads has left.
    void revoke() noexcept;
    bool isAlive() const noexcept { return (m_state.load(std::memory_order_acquire) & DeadBit) == 0; }

private:
    static constexpr std::uint32_t DeadBit = 1u << 31;
    std::atomic<std::uint32_t> m_state{0};
};

} // namespace detail

/// Owned by a listener, one per listener object, and handed to every proxy it joins.
/// The proxies never call the listener once the token is revoked: revoke it at the top of the
/// listener's destructor (or declare it as the last member of the most-derived class, so that it
/// goes before every other member). Revoking waits for calls running on other threads, so a
/// listener's callbacks must never wait for the thread that destroys it.
class ListenerToken
{
public:
    ListenerToken();
    ~ListenerToken();
    ListenerToken(const ListenerToken &) = delete;
    ListenerToken &operator=(const ListenerToken &) = delete;

    // Any thread.
    void revoke() noexcept;
    const std::shared_ptr<detail::ListenerLife> &life() const noexcept { return m_life; }

private:
    std::shared_ptr<detail::ListenerLife> m_life;
};

} // namespace WJ
