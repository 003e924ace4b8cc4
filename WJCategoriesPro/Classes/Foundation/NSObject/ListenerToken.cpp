#include "Foundation/NSObject/ListenerToken.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace WJ {

namespace detail {

// One thread's call slots, one per nesting depth. Kept for the life of the process: a record whose
// thread ended serves the next thread, so that revoking may read a slot without the lock.
struct CallSlots
{
    std::deque<std::atomic<const ListenerLife *>> slots; // grows only under the registry's lock
    std::size_t depth = 0;                               // touched only by the owning thread
};

namespace {

class Registry
{
public:
    Registry() : m_membarrier(syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0)
    {}

    // Whether deliveries may order their slot and the mark with a compiler fence alone.
    bool lightFence() const { return m_membarrier; }

    CallSlots *take()
    {
        std::lock_guard guard(m_lock);
        if (!m_free.empty()) {
            CallSlots *record = m_free.back();
            m_free.pop_back();
            return record;
        }
        m_records.push_back(new CallSlots);
        return m_records.back();
    }

    void giveBack(CallSlots *record)
    {
        std::lock_guard guard(m_lock);
        m_free.push_back(record);
    }

    std::atomic<const ListenerLife *> &slotAt(CallSlots &record, std::size_t depth)
    {
        if (depth < record.slots.size())
            return record.slots[depth];
        std::lock_guard guard(m_lock);
        return record.slots.emplace_back(nullptr);
    }

    // Pairs with the fence of every delivery's begin().
    void heavyFence() const
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_membarrier)
            syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    }

    // The slots of other threads that name the listener now.
    std::vector<std::atomic<const ListenerLife *> *> slotsCalling(const ListenerLife *life,
                                                                  const CallSlots *own)
    {
        std::vector<std::atomic<const ListenerLife *> *> calling;
        std::lock_guard guard(m_lock);
        for (CallSlots *record : m_records) {
            if (record == own)
                continue;
            for (auto &slot : record->slots) {
                if (slot.load(std::memory_order_acquire) == life)
                    calling.push_back(&slot);
            }
        }
        return calling;
    }

private:
    const bool m_membarrier;
    std::mutex m_lock;
    std::vector<CallSlots *> m_records;
    std::vector<CallSlots *> m_free;
};

// Never destroyed: threads may still deliver and revoke while the process exits.
Registry &registry()
{
    static Registry *shared = new Registry;
    return *shared;
}

thread_local CallSlots *t_slots __attribute__((tls_model("initial-exec"))) = nullptr;

// Hands the thread's record back when the thread ends.
struct SlotsOwner
{
    ~SlotsOwner()
    {
        registry().giveBack(t_slots);
        t_slots = nullptr;
    }
};

CallSlots &slotsOfThisThread()
{
    if (!t_slots) {
        t_slots = registry().take();
        thread_local SlotsOwner owner;
    }
    return *t_slots;
}

} // namespace

DeliveryFrame::DeliveryFrame() noexcept
    : m_thread(&slotsOfThisThread()), m_slot(&registry().slotAt(*m_thread, m_thread->depth)),
      m_lightFence(registry().lightFence())
{
    ++m_thread->depth;
}

DeliveryFrame::~DeliveryFrame()
{
    end();
    --m_thread->depth;
}

void ListenerLife::revoke() noexcept
{
    if (m_dead.exchange(true, std::memory_order_seq_cst))
        return;
    Registry &shared = registry();
    shared.heavyFence();
    // A slot that does not name the listener now never will for a call: a delivery that announces
    // it from here on sees the mark. Those that name it are waited for outside the lock.
    for (std::atomic<const ListenerLife *> *slot : shared.slotsCalling(this, t_slots)) {
        for (int turn = 0; slot->load(std::memory_order_acquire) == this; ++turn) {
            if (turn < 100)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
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
