/*
 * Keeps the observers in registration order behind a mutex and delivers each post from a snapshot
 * of those that match. Handlers therefore run without the lock and may add or remove observers
 * themselves. The list, the snapshots and the queued calls share each observer, and its active
 * flag tells them that the registration has ended.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>

struct NotificationCenter::Observer
{
    Token token = 0;
    QString name;
    // Tells an observer registered without a context from one whose context is gone: the QPointer
    // is null in both cases.
    bool hasContext = false;
    const QObject *contextKey = nullptr; // compared only, never dereferenced
    QPointer<QObject> context;
    Handler handler;
    std::atomic<bool> active{true};
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, QObject *context,
                                                          Handler handler)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->hasContext = context != nullptr;
    observer->contextKey = context;
    observer->context = context;
    observer->handler = std::move(handler);
    if (context) {
        // The destroyed signal comes on the destroying thread, before the pointer dangles.
        std::weak_ptr<Observer> weak = observer;
        // The connection lasts as long as the context, so a strong pointer here would keep a
        // removed observer and its handler alive.
        QObject::connect(context, &QObject::destroyed, [weak] {
            if (auto o = weak.lock())
                o->active = false;
        });
    }
    std::lock_guard guard(m_lock);
    observer->token = m_nextToken++;
    m_observers.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_observers, [token](const std::shared_ptr<Observer> &o) {
        if (o->token != token)
            return false;
        o->active = false;
        return true;
    });
}

void NotificationCenter::removeObserver(const QObject *context)
{
    // Observers without a context have a null key, so a null argument would otherwise remove them
    // all.
    if (!context)
        return;
    std::lock_guard guard(m_lock);
    std::erase_if(m_observers, [context](const std::shared_ptr<Observer> &o) {
        if (o->contextKey != context)
            return false;
        o->active = false;
        return true;
    });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo, QObject *object)
{
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard guard(m_lock);
        // A destroyed context only clears the flag; its entry leaves the list here, at the next
        // post.
        std::erase_if(m_observers, [](const std::shared_ptr<Observer> &o) { return !o->active; });
        for (const auto &o : m_observers) {
            if (o->name == name)
                targets.push_back(o);
        }
    }
    const Notification note{name, object, userInfo};
    for (const auto &o : targets) {
        // An earlier handler in this loop may have removed this one.
        if (!o->active)
            continue;
        if (!o->hasContext) {
            o->handler(note);
            continue;
        }
        QObject *context = o->context.data();
        if (!context)
            continue;
        if (context->thread() == QThread::currentThread()) {
            o->handler(note);
        } else {
            QMetaObject::invokeMethod(
                context,
                [o, note] {
                    // The removal may also come between the queueing and the call.
                    if (o->active)
                        o->handler(note);
                },
                Qt::QueuedConnection);
        }
    }
}
