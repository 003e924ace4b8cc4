// The client of the school's HTTP APIs: the endpoint table, request signing, the two transport
// operations and every service operation. Class operations only.
//
// Threads: every operation may be called from any thread; the request is built and sent on the main
// thread, where the one QNetworkAccessManager lives, and success and failure blocks run there.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetworkTask.h"
#include "Corvalo/QVAppManager/QVNetwork/QVParameters.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSslConfiguration;
class QVApp;
class QVSessionKeeper;

// A transport error, or a refusal that an operation turns into one.
struct QVNetworkError
{
    enum Code {
        Transport = 1, // the connection, TLS, an error status or a time-out; see networkError
        BadAnswer,     // the answer is no JSON the client accepts
        Refused,       // the service answered, but not with what the operation needs
        NotConfigured, // a setting the operation needs is empty
        BadRequest,    // the operation's input cannot form a request
        FileError,     // the downloaded file cannot be written
    };
    Code code = Transport;
    int networkError = 0; // QNetworkReply::NetworkError for Transport
    int httpStatus = 0;
    QString localizedDescription;
};

using QVSuccessBlock = std::function<void(const QJsonValue &answer)>;
using QVFailureBlock = std::function<void(const QVNetworkError &error)>;
// The failure of operations that may report "no error object".
using QVOptionalFailureBlock = std::function<void(const std::optional<QVNetworkError> &error)>;
using QVProgressBlock = std::function<void(qint64 done, qint64 total)>;

// The object-storage upload option made by the caller.
struct QVUploadOption
{
    QString mimeType;
    // The storage key and the fraction sent, from 0 to 1; on the main thread.
    std::function<void(const QString &key, double percent)> progressHandler;
};

class QVNetwork
{
public:
    QVNetwork() = delete;

    // ---- Any thread ----
    // The address of an endpoint key in the environment that QVApp's server names, or none.
    static std::optional<QString> getURLKey(const QString &key);
    // The public address (scheme and host) under which stored objects are read; add "/" and the key.
    static QString fileSiteAddress();
    // Main thread. The TLS trust of every request the client makes: the system's CAs, plus the
    // configuration's test CA when it names one.
    static QSslConfiguration sslConfiguration();
    // MD5 of the parameters' signed text; see signedText().
    static QString signParameters(const QVParameters &parameters);
    // Names sorted without regard to case; "name" alone for an empty value, else "name=value";
    // joined by "&"; then "&key=" and the application key.
    static QString signedText(const QVParameters &parameters);

    // Transport. GET puts the parameters in the query, POST in a form body. Both force https on an
    // address beginning "http://" (GET only when isHttps) and give up after the request timeout.
    static std::shared_ptr<QVNetworkTask> GET(const QString &address, const QVParameters &parameters,
                                              QVSuccessBlock success, QVFailureBlock failure);
    static std::shared_ptr<QVNetworkTask> GET(const QString &address, bool isHttps,
                                              const QVParameters &parameters, QVSuccessBlock success,
                                              QVFailureBlock failure);
    static std::shared_ptr<QVNetworkTask> POST(const QString &address, const QVParameters &parameters,
                                               QVSuccessBlock success, QVFailureBlock failure);

    // Classroom entry.
    static void loginAuthSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getChannelInfoSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getChannelLiveUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getChannelHandupUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getChannelSpeakUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getUserInfoWithOpenID(const QString &openID, QVSuccessBlock success, QVFailureBlock failure);
    static void getChannelUserInfoWithOpenID(const QString &openID, QVSuccessBlock success,
                                             QVFailureBlock failure);
    static void getUserStateWithChannelID(const QString &channelID, QVSuccessBlock success,
                                          QVFailureBlock failure);
    // An empty code sends nothing and calls no block.
    static void searchClassroomFromCode(const QString &code, QVSuccessBlock success, QVFailureBlock failure);
    // The five (for a watched lesson six) entry requests side by side; completion gets "OK" once, on
    // the main thread, after all have ended, failures included.
    static void networkRequestSuccess(std::function<void(const QString &)> completion);
    static void autoRefreshUserSession();
    // QVApp's session timer calls this keeper.
    static QVSessionKeeper &sessionKeeper();

    // Files and addresses.
    static void getStreamUrlWithType(int type, QVSuccessBlock success, QVFailureBlock failure);
    // Token, then the put; success gets the storage answer. A refused token calls failure.
    static void uploadFile(const QByteArray &data, const QString &key,
                           std::function<void(const QJsonObject &)> success, QVFailureBlock failure,
                           const QVUploadOption &option = {});
    // success gets "objData", the download address. A refused request calls failure.
    static std::shared_ptr<QVNetworkTask>
    getZipURLWithFileStoreageURL(const QString &url, QVSuccessBlock success, QVFailureBlock failure);
    // Downloads into the caches folder (or to savePath when given) under the address's last path
    // component. An empty address or an unusable file name calls failure before returning, and no task
    // is returned. The blocks run on the main thread.
    static std::shared_ptr<QVNetworkTask> downWithURL(const QString &url, const QString &savePath,
                                                      QVProgressBlock progress,
                                                      std::function<void(const QString &path)> success,
                                                      QVOptionalFailureBlock failure);

    // Usage events, unless the user defaults' "LayingEggs" is off.
    static void layingEggs(const QString &eventName);

    // Account.
    static void loginWithAccount(const QString &account, const QString &password, int type,
                                 QVSuccessBlock success, QVFailureBlock failure);
    static void sendVerifyCodeWithMobile(const QString &mobile, const QString &imgVerifyVal, int type,
                                         QVSuccessBlock success, QVFailureBlock failure);
    static void registImgVerifyCodeSuccess(std::function<void(const QByteArray &)> success,
                                           QVFailureBlock failure);
    static void logoutSuccess(QVSuccessBlock success, QVFailureBlock failure);

    // Version, records, public address.
    static void updateWithSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void postSaveCpuUsageRecordWithCPUUsage(qint64 cpuUsage, QVSuccessBlock success,
                                                   QVFailureBlock failure);
    static void postSaveDelayRecordWithLAG(qint64 delay, QVSuccessBlock success, QVFailureBlock failure);
    static void getInternetIP();

    // Further operations.
    static void getCoursewareListWithResourceType(int resourceType, int originalType, QVSuccessBlock success,
                                                  QVFailureBlock failure);
    static void getMediaFileList(QVSuccessBlock success, QVFailureBlock failure);
    static void getMediaThumbListWithCoursewareID(const QString &coursewareID, QVSuccessBlock success,
                                                  QVFailureBlock failure);
    static void ossUploadFile(const QString &filePath, QVProgressBlock progress, QVSuccessBlock success,
                              QVOptionalFailureBlock failure);
    static void ossDeleteUploadRecordId(qint64 uploadRecordId, QVSuccessBlock success,
                                        QVFailureBlock failure);
    static void getStreamingAddressWithSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static void getReceivedFlowerCountWithSuccess(QVSuccessBlock success, QVFailureBlock failure);
    // Fails with NotConfigured while the cloud account's settings are empty.
    static void configureALiLiveWithSuccess(QVSuccessBlock success, QVFailureBlock failure);
    static QString getParamsString(const QVariantMap &parameters);
    static QString percentEncode(const QVariant &value);
    static QString timeStamp();
    static QString randomUUID();
    static QString hmacSha1(const QString &key, const QString &data);

    // ---- Tests ----
    // The state object the operations read; nullptr: QVApp::sharedApp(). Main thread.
    static void setApp(QVApp *app);

private:
    friend class QVNetworkPrivate;
};
