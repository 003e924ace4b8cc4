// A started request or transfer of QVNetwork, which its caller may cancel.
#pragma once

#include <QPointer>

#include <atomic>
#include <memory>

class QNetworkReply;

class QVNetworkTask : public std::enable_shared_from_this<QVNetworkTask>
{
public:
    // Any thread. A cancelled task calls its failure block with the cancellation, unless it ended before.
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    bool isFinished() const { return m_finished.load(); }

    // Main thread: QVNetwork binds the reply once the request has been sent.
    void bind(QNetworkReply *reply);
    void markFinished() { m_finished.store(true); }

private:
    QPointer<QNetworkReply> m_reply;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
};
