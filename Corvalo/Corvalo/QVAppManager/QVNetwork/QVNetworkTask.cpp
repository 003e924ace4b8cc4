/*
 * Splits cancellation in two: cancel() sets a flag and queues the abort to the main thread, while
 * bind() aborts a reply attached after the flag was set.
 */
#include "QVNetworkTask.h"

#include <QCoreApplication>
#include <QNetworkReply>

void QVNetworkTask::cancel()
{
    if (m_cancelled.exchange(true) || m_finished.load())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this()] {
            if (self->m_reply)
                self->m_reply->abort();
        },
        Qt::QueuedConnection);
}

void QVNetworkTask::bind(QNetworkReply *reply)
{
    m_reply = reply;
    if (m_cancelled.load())
        reply->abort();
}
