// One delegate reference that reports to many weakly held listeners.
#pragma once

#include "Foundation/NSObject/ListenerToken.h"

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace WJ {

/// Forwards each call to every live listener of type `Delegate`, synchronously on the calling
/// thread, in list order, once per entry. Listeners are held weakly through their tokens.
///
/// The list sits behind a lock that is held only to change it or to take the snapshot a delivery
/// walks, never during a call: listeners added or removed while a delivery runs (also from inside
/// a callback) do not change that delivery, and a listener revoked meanwhile is skipped.
template<class Delegate> class MultiDelegate
{
public:
    struct Entry
    {
        Delegate *listener = nullptr;
        std::shared_ptr<detail::ListenerLife> life;

        bool isLive() const { return listener && life && life->isAlive(); }
    };
    using List = std::vector<Entry>;

    // Any thread.

    /// Appends the listener; no duplicate check, so a listener added twice is called twice.
    /// A null listener appends an empty entry.
    void addDelegate(Delegate *listener, const ListenerToken &token)
    {
        change([&](List &list) { list.push_back(makeEntry(listener, token)); });
    }

    /// Position of the first live entry that is this very listener.
    std::optional<qsizetype> indexOfDelegate(const Delegate *listener) const
    {
        return indexIn(*snapshot(), listener);
    }

    /// Inserts just before the reference's first entry; appends when the reference is absent.
    void addDelegateBeforeDelegate(Delegate *listener, const ListenerToken &token, const Delegate *reference)
    {
        change([&](List &list) {
            const auto at = indexIn(list, reference);
            list.insert(list.begin() + at.value_or(qsizetype(list.size())), makeEntry(listener, token));
        });
    }

    /// Inserts just after the reference's first entry; at the front when the reference is absent.
    void addDelegateAfterDelegate(Delegate *listener, const ListenerToken &token, const Delegate *reference)
    {
        change([&](List &list) {
            const auto at = indexIn(list, reference);
            list.insert(list.begin() + (at ? *at + 1 : 0), makeEntry(listener, token));
        });
    }

    /// Removes the listener's first entry, then drops every entry whose listener is gone.
    void removeDelegate(const Delegate *listener)
    {
        change([&](List &list) {
            if (const auto at = indexIn(list, listener))
                list.erase(list.begin() + *at);
            compact(list);
        });
    }

    void removeAllDelegates()
    {
        change([](List &list) { list.clear(); });
    }

    List delegates() const { return *snapshot(); }
    void setDelegates(List list)
    {
        auto replacement = std::make_shared<const List>(std::move(list));
        std::lock_guard guard(m_lock);
        m_list = std::move(replacement);
    }

    bool silentWhenEmpty() const
    {
        std::lock_guard guard(m_lock);
        return m_silentWhenEmpty;
    }
    void setSilentWhenEmpty(bool silent)
    {
        std::lock_guard guard(m_lock);
        m_silentWhenEmpty = silent;
    }

    /// Whether a call would reach anybody: every listener implements every call of the protocol
    /// (optional ones have empty defaults), so this is whether a live listener is registered.
    bool respondsToSelector() const
    {
        const auto list = snapshot();
        for (const Entry &entry : *list) {
            if (entry.isLive())
                return true;
        }
        return false;
    }

    /// Calls `fn` on each live listener with the same arguments. A call with a result gives the
    /// last non-zero result of all listeners called (a yes from anyone wins), or zero.
    template<class R, class... Params, class... Args>
    R invoke(R (Delegate::*fn)(Params...), Args &&...args) const
    {
        return deliver<R>([&](Delegate *listener) -> R { return (listener->*fn)(args...); });
    }

    template<class R, class... Params, class... Args>
    R invoke(R (Delegate::*fn)(Params...) const, Args &&...args) const
    {
        return deliver<R>([&](Delegate *listener) -> R { return (listener->*fn)(args...); });
    }

private:
    static Entry makeEntry(Delegate *listener, const ListenerToken &token)
    {
        return Entry{listener, listener ? token.life() : nullptr};
    }

    static std::optional<qsizetype> indexIn(const List &list, const Delegate *listener)
    {
        if (!listener)
            return std::nullopt;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].listener == listener && list[i].isLive())
                return qsizetype(i);
        }
        return std::nullopt;
    }

    static void compact(List &list)
    {
        std::erase_if(list, [](const Entry &entry) { return !entry.isLive(); });
    }

    std::shared_ptr<const List> snapshot() const
    {
        std::lock_guard guard(m_lock);
        return m_list;
    }

    // Copy on write: a delivery keeps the snapshot it took alive however the list changes.
    template<class Fn> void change(Fn &&fn)
    {
        std::lock_guard guard(m_lock);
        auto list = std::make_shared<List>(*m_list);
        fn(*list);
        m_list = std::move(list);
    }

    template<class R, class Call> R deliver(Call &&call) const
    {
        std::shared_ptr<const List> list;
        bool silent = true;
        {
            std::lock_guard guard(m_lock);
            list = m_list;
            silent = m_silentWhenEmpty;
        }
        bool called = false;
        std::conditional_t<std::is_void_v<R>, int, R> result{};
        detail::DeliveryFrame frame;
        for (const Entry &entry : *list) {
            if (!entry.listener || !entry.life || !frame.begin(entry.life.get()))
                continue;
            called = true;
            if constexpr (std::is_void_v<R>) {
                call(entry.listener);
            } else {
                R answer = call(entry.listener);
                if (!(answer == R{}))
                    result = std::move(answer);
            }
            frame.end();
        }
        if (!called && !silent)
            qWarning("MultiDelegate: no listener answered a call");
        if constexpr (!std::is_void_v<R>)
            return result;
    }

    mutable std::mutex m_lock;
    std::shared_ptr<const List> m_list = std::make_shared<const List>();
    bool m_silentWhenEmpty = true;
};

} // namespace WJ
