// What the operations of QVNetwork share: the main-thread manager, TLS trust, sending, decoding
// answers, and the pieces of log lines. Not part of the client's interface.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QNetworkRequest>

class QHttpMultiPart;
class QNetworkReply;

class QVNetworkPrivate
{
public:
    enum class Method { Get, Post };

    // Main thread.
    static QNetworkAccessManager &manager();
    // A request for url with TLS trust and, when timed, the request timeout.
    static QNetworkRequest request(const QUrl &url, bool timed);
    static QVApp &app();

    // Any thread: runs fn on the main thread (at once when called there).
    static void onMain(std::function<void()> fn);

    // Sends on the main thread and calls one block there; answers are decoded from JSON. The reply
    // is bound to task, a new one unless given.
    static std::shared_ptr<QVNetworkTask> send(Method method, const QString &address, bool forceHttps,
                                               const QVParameters &parameters, QVSuccessBlock success,
                                               QVFailureBlock failure,
                                               std::shared_ptr<QVNetworkTask> task = nullptr);
    // Main thread: calls exactly one block when reply ends; task may be null.
    static void finishJson(QNetworkReply *reply, const std::shared_ptr<QVNetworkTask> &task,
                           QVSuccessBlock success, QVFailureBlock failure);

    // "http://" becomes "https://" throughout an address that begins with it.
    static QString forcedHttps(const QString &address);
    // The error of a reply that ended badly, or none.
    static std::optional<QVNetworkError> errorOf(QNetworkReply *reply, bool cancelled);
    static QVNetworkError makeError(QVNetworkError::Code code, const QString &description);

    // Log pieces, credentials masked.
    static QVariantMap logged(const QVParameters &parameters);
    static QJsonValue logged(const QJsonValue &answer);
    static QString logged(const QVNetworkError &error);

    // The usual wrapping: a success line and the whole answer to success; a failure line (error level)
    // with address, parameters and error to failure.
    static QVSuccessBlock loggedSuccess(const QString &label, const QString &address, QVSuccessBlock success);
    static QVFailureBlock loggedFailure(const QString &label, const QString &address,
                                        const QVParameters &parameters, QVFailureBlock failure);

    // "appId", "clientId" and "st", the start of every signed request.
    static QVParameters signedBase(bool withClientId = true);
    static void sign(QVParameters &parameters);
    // The "BaseURL" address and the path segments, each escaped as one segment.
    static QString classroomAddress(const QStringList &segments);
    static QString escapedSegment(const QString &segment);
};
