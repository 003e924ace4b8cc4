// Process-wide notifications with string names and a QVariantMap of user info.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct Notification
{
    QString name;
    QObject *object = nullptr; // the sender, when it gave one
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;
    using Token = quint64;

    // Any thread.
    static NotificationCenter &defaultCenter();

    // Without a context the handler runs on the posting thread. With one, it runs on the context's
    // thread (at once when that is the posting thread, queued otherwise) and the registration ends
    // when the context is destroyed. Returns the token that removes it.
    Token addObserver(const QString &name, QObject *context, Handler handler);
    void removeObserver(Token token);
    // Ends every registration made with this context.
    void removeObserver(const QObject *context);

    // Calls the handlers registered for the name, in registration order. A handler removed while
    // the notification is being delivered is not called any more.
    void post(const QString &name, const QVariantMap &userInfo = {}, QObject *object = nullptr);

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

private:
    struct Observer;
    std::mutex m_lock;
    std::vector<std::shared_ptr<Observer>> m_observers;
    Token m_nextToken = 1;
};
