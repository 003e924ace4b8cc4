/*
 * Forwards the chat's requests to the message link, the network layer and a capture function
 * supplied by the owner. The link is held by reference and must outlive this object.
 */
#include "Corvalo/Classroom/Chat/QVChatServices.h"

#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "QVLog.h"

#include <memory>

QVChatLinkServices::QVChatLinkServices(IMManager &link, StartCapture startCapture)
    : m_link(link), m_startCapture(std::move(startCapture))
{}

void QVChatLinkServices::sendMessage(const QString &body, qint64 msgType, bool uploaded)
{
    m_link.sendMessage(body, msgType, uploaded);
}

void QVChatLinkServices::uploadFile(const QByteArray &data, const QString &key,
                                    std::function<void(double)> progress,
                                    std::function<void(const QJsonObject &)> success,
                                    std::function<void()> failure)
{
    // The network layer reports a refused token as a failure too; either way exactly one block runs.
    auto ended = std::make_shared<bool>(false);
    // Both ending blocks hold the same shared flag, which outlives this call along with them.
    QVUploadOption option;
    option.progressHandler = [progress](const QString &, double fraction) {
        if (progress)
            progress(fraction);
    };
    QVNetwork::uploadFile(
        data, key,
        [ended, success](const QJsonObject &answer) {
            // The exchange comes first, so the flag is set even when the caller passed no block,
            // and a second ending of either kind finds it set and does nothing.
            if (!std::exchange(*ended, true) && success)
                success(answer);
        },
        [ended, failure](const QVNetworkError &) {
            if (!std::exchange(*ended, true) && failure)
                failure();
        },
        option);
}

void QVChatLinkServices::startCapture()
{
    // Calling an empty std::function would throw, so a missing capture function only logs.
    if (m_startCapture)
        m_startCapture();
    else
        QVLogWarn("no screen snip available");
}

void QVChatLinkServices::sendClassroomCMD(qint64 notifyType, const QString &target, const QJsonObject &extras)
{
    m_link.sendClassroomCMD(notifyType, target, extras);
}
