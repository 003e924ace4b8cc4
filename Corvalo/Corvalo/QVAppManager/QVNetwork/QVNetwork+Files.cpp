// Uploads to the object storage, courseware download addresses, downloads and stream addresses.
#include "QVNetwork.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"
#include "QVLog.h"

#include <QDir>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// Downloads wait as long as the platform's default request time-out, not the API's 20 seconds.
constexpr int kDownloadTimeoutMs = 60000;

// Picks the service's errorMsg for the caller. The fallback covers a missing, empty or non-text
// message and an answer that is not an object, so the description is not blank as long as the
// fallback has text.
QString stateError(const QJsonValue &answer, const QString &fallback)
{
    const QString message = answer.toObject().value(u"errorMsg"_s).toString();
    return message.isEmpty() ? fallback : message;
}

// Only an object whose state is boolean true passes; a missing state is treated like a refusal.
bool isGranted(const QJsonValue &answer)
{
    return answer.isObject() && answer.toObject().value(u"state"_s).toBool();
}

// The file name a download is saved under: the address's last path component, decoded, without its
// query. None when that name would not stay a plain entry of the folder.
std::optional<QString> downloadFileName(const QString &address)
{
    QString path = address;
    // Cuts at whichever of ? and # comes first, an absent mark counting as the full length. In
    // a.zip?v=2#p they stand at 5 and 9, so five characters remain: a.zip.
    path.truncate(std::min(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'),
                           path.indexOf(u'#') < 0 ? path.size() : path.indexOf(u'#')));
    // The search for a path slash starts three characters after the scheme mark, so the two
    // slashes of :// are not taken for the start of a path.
    const qsizetype schemeEnd = path.indexOf(u"://"_s);
    if (schemeEnd >= 0 && path.indexOf(u'/', schemeEnd + 3) < 0)
        return std::nullopt; // a bare host has no file part
    // Decoding happens after the last component is cut out and before the checks below. A last
    // component of ..%2Fx becomes ../x and is then rejected for its slash; checking the encoded
    // text would have let it through. An ordinary b%20c.pdf gives "b c.pdf".
    const QString name = WJ::wj_urlDecode(path.mid(path.lastIndexOf(u'/') + 1));
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

// Second half of uploadFile: sends token, key and file as one multipart form. Exactly one of the
// two blocks runs when the reply finishes.
void putToStorage(const QByteArray &data, const QString &key, const QString &token,
                  const QVUploadOption &option, std::function<void(const QJsonObject &)> success,
                  QVFailureBlock failure)
{
    const QString address = QVConfig::current()->fixedAddress(u"storageUpload"_s).value_or(QString());
    // Must stay alive until the reply has finished, since the body is read from it while sending.
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [multi](const QByteArray &disposition, const QByteArray &bytes,
                               const QByteArray &type = {}) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (!type.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBody(bytes);
        multi->append(part);
    };
    field("form-data; name=\"token\"", token.toUtf8());
    field("form-data; name=\"key\"", key.toUtf8());
    // Only the last part of the key is used as the file name, so the key a/b/c.png gives c.png. A
    // key that ends in a slash has no last part and falls back to "file".
    const QString fileName = QFileInfo(key).fileName().isEmpty() ? u"file"_s : QFileInfo(key).fileName();
    // Percent-encoding the name keeps quotes, line breaks and non-ASCII characters from breaking
    // the header. An unknown type is sent as plain binary data.
    field("form-data; name=\"file\"; filename=\"" + QUrl::toPercentEncoding(fileName) + '"', data,
          option.mimeType.isEmpty() ? QByteArrayLiteral("application/octet-stream")
                                    : option.mimeType.toUtf8());

    QNetworkReply *reply = P::manager().post(P::request(QUrl(address), true), multi);
    // Ties the form's lifetime to the reply, so the deleteLater in the finished handler releases
    // both.
    multi->setParent(reply);
    if (option.progressHandler) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [key, handler = option.progressHandler](qint64 sent, qint64 total) {
                             // Qt can report a total of 0 or -1 when there is nothing to send or
                             // the size is unknown. The check avoids a division by zero and keeps
                             // the reported share between 0 and 1, for example 50 of 200 as 0.25.
                             if (total > 0)
                                 handler(key, double(sent) / double(total));
                         });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, key, success, failure] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QJsonObject answer = document.object();
        // Three things must hold: no network error, a body that is a JSON object, and no error
        // field in it. A clean transfer alone is not enough.
        if (reply->error() == QNetworkReply::NoError && document.isObject() && !answer.contains(u"error"_s)) {
            QVLogDebug("文件上传七牛成功：{}", answer);
            if (success)
                success(answer);
            return;
        }
        // The fallback serves the case where the transfer itself succeeded but the body was not a
        // usable object, so that errorOf has nothing to report.
        QVNetworkError error =
            P::errorOf(reply, false)
                .value_or(
                    P::makeError(QVNetworkError::BadAnswer,
                                 u"The data couldn't be read because it isn't in the correct format."_s));
        // The storage's own message is more telling than the transport error and replaces its code
        // and text, also when the reply had an error status.
        if (answer.contains(u"error"_s)) {
            error.code = QVNetworkError::Refused;
            error.localizedDescription = answer.value(u"error"_s).toString();
        }
        QVLogError("文件上传七牛失败：{} filePath：{}", P::logged(error), key);
        if (failure)
            failure(error);
    });
}

} // namespace

// Works in two steps: a GET fetches an upload token for the configured bucket, then putToStorage
// sends the data with it. If the token step fails, the data is not sent, and the failure block
// gets that step's error. The data is captured in the blocks and so remains available until the
// second step.
void QVNetwork::uploadFile(const QByteArray &data, const QString &key,
                           std::function<void(const QJsonObject &)> success, QVFailureBlock failure,
                           const QVUploadOption &option)
{
    P::onMain([=] {
        QVParameters parameters;
        parameters.set(u"bucketName"_s, QVConfig::current()->bucket());
        const QString address = QVConfig::current()->fixedAddress(u"uploadToken"_s).value_or(QString());
        GET(
            address, parameters,
            [=](const QJsonValue &answer) {
                // A refusal is turned into an error here because the upload cannot go on without a
                // token.
                if (!isGranted(answer)) {
                    const QVNetworkError error =
                        P::makeError(QVNetworkError::Refused, stateError(answer, u"upload token refused"_s));
                    QVLogError("获取七牛Token失败：{}", P::logged(error));
                    if (failure)
                        failure(error);
                    return;
                }
                const QString token =
                    answer.toObject().value(u"objData"_s).toObject().value(u"token"_s).toString();
                putToStorage(data, key, token, option, success, failure);
            },
            [=](const QVNetworkError &error) {
                QVLogError("获取七牛Token失败：{}", P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Unlike most of the classroom requests, a refused answer goes to failure and success receives
// only objData, so callers need not check state. The returned task is the handle to the request.
std::shared_ptr<QVNetworkTask>
QVNetwork::getZipURLWithFileStoreageURL(const QString &url, QVSuccessBlock success, QVFailureBlock failure)
{
    // Created outside the main-thread block so that it can be returned straight away, even if the
    // request itself is started later.
    auto task = std::make_shared<QVNetworkTask>();
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters;
        parameters.set(u"sessionID"_s, app.sessionID());
        parameters.set(u"openID"_s, app.openID());
        parameters.set(u"url"_s, WJ::wj_urlEncode(url));
        // The address key depends on the country: 0 takes the first key, any other value the
        // second.
        const QString key = app.country() != 0 ? u"ALi_OSS_Image_URL_2"_s : u"ALi_OSS_Image_URL"_s;
        const QString address = getURLKey(key).value_or(QString());
        // Shared by the refusal branch and by the transport error, so both reach the caller and
        // the log in the same form.
        const auto failed = [=](const QVNetworkError &error) {
            if (failure)
                failure(error);
            QVLogError("获取课件地址错误：{} ,{}, {}", address, P::logged(parameters), P::logged(error));
        };
        // Uses P::send directly, not POST, because the task has to be passed along with the
        // request.
        P::send(
            P::Method::Post, address, true, parameters,
            [=](const QJsonValue &answer) {
                if (!isGranted(answer)) {
                    failed(P::makeError(QVNetworkError::Refused,
                                        stateError(answer, u"courseware address refused"_s)));
                    return;
                }
                const QJsonValue objData = answer.toObject().value(u"objData"_s);
                if (success)
                    success(objData);
                QVLogDebug("课件的下载地址：{}", objData);
            },
            failed, task);
    });
    return task;
}

// Saves the address's content to savePath, or under its own file name in the caches folder when
// savePath is empty. A null return means that nothing was started; failure has then already been
// called, before this returns. Otherwise the outcome arrives through the blocks, success with the
// final path.
std::shared_ptr<QVNetworkTask> QVNetwork::downWithURL(const QString &url, const QString &savePath,
                                                      QVProgressBlock progress,
                                                      std::function<void(const QString &path)> success,
                                                      QVOptionalFailureBlock failure)
{
    if (WJ::wj_isEmpty(url)) {
        // An empty address is reported with no error value, which lets the caller tell it from the
        // failures that carry one.
        if (failure)
            failure(std::nullopt);
        return nullptr;
    }
    const QString address = P::forcedHttps(url);
    const std::optional<QString> name = downloadFileName(address);
    // The name is needed only when no savePath was given. This check also guarantees that the
    // dereference of name in the main-thread block has a value.
    if (savePath.isEmpty() && !name) {
        QVLogError("下载文件名无效：{}", QVLog::maskSecretsInText(address));
        if (failure)
            failure(P::makeError(QVNetworkError::BadRequest, u"The download address names no file."_s));
        return nullptr;
    }
    auto task = std::make_shared<QVNetworkTask>();
    P::onMain([=] {
        const QString destination =
            savePath.isEmpty() ? QDir(P::app().cachesPath()).filePath(*name) : savePath;
        // The save file does not create folders itself, so opening it would fail if the target
        // folder were missing.
        QDir().mkpath(QFileInfo(destination).absolutePath());
        // Bytes go to a temporary file that replaces the destination only on commit. A broken or
        // cancelled download thus leaves an existing file at that path unchanged.
        auto file = std::make_shared<QSaveFile>(destination);
        if (!file->open(QIODevice::WriteOnly)) {
            // No reply will be bound to the task on this path, so it has to be marked finished
            // here.
            task->markFinished();
            if (failure)
                failure(P::makeError(QVNetworkError::FileError, file->errorString()));
            return;
        }
        QNetworkRequest request = P::request(QUrl::fromEncoded(WJ::wj_urlEncode(address).toUtf8()), false);
        // The limit applies to a stretch without any transferred data, not to the whole download,
        // so a large file may take longer than a minute.
        request.setTransferTimeout(kDownloadTimeoutMs);
        QNetworkReply *reply = P::manager().get(request);
        // Each chunk is written as it arrives, so the whole file is not held in memory. The lambda
        // shares ownership of the file and keeps it open until the reply is gone.
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [reply, file] { file->write(reply->readAll()); });
        if (progress)
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);
        QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
            reply->deleteLater();
            task->markFinished();
            // The task's cancelled flag is handed over with the reply, and a cancelled download
            // takes this branch whenever errorOf returns an error for it.
            if (const auto error = P::errorOf(reply, task->isCancelled())) {
                file->cancelWriting();
                if (failure)
                    failure(error);
                return;
            }
            // Takes up whatever is still buffered after the last readyRead; it has to happen
            // before commit or those bytes would be missing.
            file->write(reply->readAll());
            // Commit also fails if an earlier write failed, so this one check covers the unchecked
            // writes above as well.
            if (!file->commit()) {
                if (failure)
                    failure(P::makeError(QVNetworkError::FileError, file->errorString()));
                return;
            }
            // Shortens the path for the log only: with the home folder /home/me, /home/me/a.zip is
            // shown as ~/a.zip. The success block gets the full destination.
            QString shown = destination;
            if (shown.startsWith(QDir::homePath()))
                shown.replace(0, QDir::homePath().size(), u"~"_s);
            QVLogDebug("File saved to: {}", shown);
            if (success)
                success(destination);
        });
        // Bound once the handlers are connected, so a reply ended through the task still runs the
        // finished handler.
        task->bind(reply);
    });
    return task;
}

// Type 0 asks for the address to watch the stream and every other value for the address to publish
// it. The answer is passed on raw; networkRequestSuccess uses type 0 and reads broadcastStreamUrl
// from it.
void QVNetwork::getStreamUrlWithType(int type, QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters;
        parameters.set(u"openID"_s, app.openID());
        parameters.set(u"clientID"_s, app.clientID());
        parameters.set(u"appID"_s, app.appID());
        parameters.set(u"channelID"_s, app.channelID());
        if (type == 0) {
            // Sent only with the watching request; the publishing request carries just the four
            // identifiers.
            parameters.set(u"agreementType"_s, qint64(1));
            QVLogInfo("获取拉流地址");
        } else {
            QVLogInfo("获取推流地址");
        }
        const QString address = P::classroomAddress(
            {u"app"_s, u"channelAuth"_s, type == 0 ? u"getBroadcastStreamUrl"_s : u"getPushStreamUrl"_s});
        GET(address, parameters, success, failure);
    });
}
