// A listener's proof of life for the multi-delegate proxies it registers with.
#pragma once

#include <atomic>
#include <memory>

namespace WJ {

namespace detail {

class ListenerLife;
struct CallSlots;

/// One delivery running on this thread. It publishes the listener it is calling in a slot of its
/// own, which revoking reads on other threads, so a call costs a store and a load, no
/// read-modify-write. Deliveries nest (a callback may deliver again): each depth has its slot.
class DeliveryFrame
{
public:
    DeliveryFrame() noexcept;
    ~DeliveryFrame();
    DeliveryFrame(const DeliveryFrame &) = delete;
    DeliveryFrame &operator=(const DeliveryFrame &) = delete;

    /// Announces a call to the listener: false (and nothing announced) once it is revoked.
    inline bool begin(const ListenerLife *life) noexcept;
    /// Ends the call begun by begin().
    void end() noexcept { m_slot->store(nullptr, std::memory_order_release); }

private:
    CallSlots *m_thread;
    std::atomic<const ListenerLife *> *m_slot;
    bool m_lightFence;
};

/// Shared between a listener's token and the proxies that hold the listener.
class ListenerLife
{
public:
    // Any thread.
    /// Marks the listener gone, then waits until no other thread is calling it. Calls further up
    /// this thread's own stack are not waited for: they cannot finish before this returns.
    void revoke() noexcept;
    bool isAlive() const noexcept { return !m_dead.load(std::memory_order_acquire); }

private:
    friend class DeliveryFrame;
    std::atomic<bool> m_dead{false};
};

// The store of the slot and the load of the mark are ordered by a full fence: a processor fence, or
// only a compiler fence where revoking forces the processor fence onto every thread (membarrier).
bool DeliveryFrame::begin(const ListenerLife *life) noexcept
{
    m_slot->store(life, std::memory_order_release);
    if (m_lightFence)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!life->m_dead.load(std::memory_order_relaxed))
        return true;
    end();
    return false;
}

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
