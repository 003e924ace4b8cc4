// Gives an object one multi-delegate proxy that its listeners register with.
#pragma once

#include "Foundation/NSObject/MultiDelegate.h"

#include <memory>
#include <mutex>

namespace WJ {

/// Base of an object that reports to many listeners through one proxy. The owner keeps its
/// proxy alive; the proxy holds the listeners weakly and knows nothing of its owner.
template<class Delegate> class MultiDelegateOwner
{
public:
    using Proxy = MultiDelegate<Delegate>;

    // Any thread.

    /// The attached proxy, made (silent when empty) on first use.
    std::shared_ptr<Proxy> multiDelegate() const
    {
        std::lock_guard guard(m_proxyLock);
        if (!m_proxy)
            m_proxy = std::make_shared<Proxy>();
        return m_proxy;
    }
    void setMultiDelegate(std::shared_ptr<Proxy> proxy)
    {
        std::lock_guard guard(m_proxyLock);
        m_proxy = std::move(proxy);
    }

    void addMultiDelegate(Delegate *listener, const ListenerToken &token)
    {
        multiDelegate()->addDelegate(listener, token);
    }
    void addDelegateBeforeDelegate(Delegate *listener, const ListenerToken &token, const Delegate *reference)
    {
        multiDelegate()->addDelegateBeforeDelegate(listener, token, reference);
    }
    void addDelegateAfterDelegate(Delegate *listener, const ListenerToken &token, const Delegate *reference)
    {
        multiDelegate()->addDelegateAfterDelegate(listener, token, reference);
    }
    void removeMultiDelegate(const Delegate *listener) { multiDelegate()->removeDelegate(listener); }
    void removeAllDelegates() { multiDelegate()->removeAllDelegates(); }

protected:
    MultiDelegateOwner() = default;
    ~MultiDelegateOwner() = default;

private:
    mutable std::mutex m_proxyLock;
    mutable std::shared_ptr<Proxy> m_proxy;
};

} // namespace WJ
