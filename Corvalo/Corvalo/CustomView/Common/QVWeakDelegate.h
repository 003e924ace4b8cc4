// A delegate held weakly: when the object behind it is a QObject, its destruction clears the reference.
#pragma once

#include <QObject>
#include <QPointer>

// Main thread.
template<class Delegate> class QVWeakDelegate
{
public:
    void reset(Delegate *delegate)
    {
        m_delegate = delegate;
        m_guard = dynamic_cast<QObject *>(delegate);
        m_guarded = !m_guard.isNull();
    }

    // The delegate, or nullptr when none was set or its object is gone.
    Delegate *get() const
    {
        if (m_guarded && m_guard.isNull())
            return nullptr;
        return m_delegate;
    }

private:
    Delegate *m_delegate = nullptr;
    QPointer<QObject> m_guard;
    bool m_guarded = false;
};
