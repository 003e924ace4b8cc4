#include "Foundation/NSObject/ListenerToken.h"

namespace WJ {

namespace detail {

namespace {
// The innermost delivery running on this thread; each frame links to the one it interrupted.
thread_local const DeliveryFrame *t_innermost __attribute__((tls_model("initial-exec"))) = nullptr;
} // namespace

DeliveryFrame::DeliveryFrame() noexcept : m_outer(t_innermost)
{
    t_innermost = this;
}

DeliveryFrame::~DeliveryFrame()
{
    t_innermost = m_outer;
}

std::uint32_t DeliveryFrame::callsOnThisThread(const ListenerLife *life) noexcept
{
    std::uint32_t calls = 0;
    for (const DeliveryFrame *frame = t_innermost; frame; frame = frame->m_outer)
        calls += frame->m_current == life ? 1 : 0;
    return calls;
}

void ListenerLife::revoke() noexcept
{
    if (m_state.fetch_or(DeadBit, std::memory_order_acq_rel) & DeadBit)
        return;
    // Calls further up this thread's stack cannot finish before we return: wait only for others.
    const std::uint32_t ownCalls = DeliveryFrame::callsOnThisThread(this);
    std::uint32_t state = m_state.load(std::memory_order_acquire);
    while ((state & ~DeadBit) > ownCalls) {
        m_state.wait(state, std::memory_order_acquire);
        state = m_state.load(std::memory_order_acquire);
    }
}

} // namespace detail

ListenerToken::ListenerToken() : m_life(std::make_shared<detail::ListenerLife>()) {}

ListenerToken::~ListenerToken()
{
    revoke();
}

void ListenerToken::revoke() noexcept
{
    m_life->revoke();
}

} // namespace WJ
