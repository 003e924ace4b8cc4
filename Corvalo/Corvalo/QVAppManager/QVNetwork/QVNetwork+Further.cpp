// Operations that no window calls at present: courseware lists and uploads, media lists, the
// streaming address, the flower count and the live-recording configuration of the cloud vendor.
#include "QVNetwork.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJHash.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"
#include "QVLog.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// Only boolean true in an object's state field counts as granted.
bool isGranted(const QJsonValue &answer)
{
    return answer.isObject() && answer.toObject().value(u"state"_s).toBool();
}

// Reads the identifiers at the moment of the call, so it is used inside the main-thread blocks,
// just before a request is built.
QVParameters userSession()
{
    QVParameters parameters;
    parameters.set(u"openID"_s, P::app().openID());
    parameters.set(u"sessionID"_s, P::app().sessionID());
    return parameters;
}

} // namespace

// Type 0 lists the user's own courseware and type 1 that of the current channel. Any other type is
// logged and dropped without calling a block. A refused answer still goes to success, so callers
// must read its state.
void QVNetwork::getCoursewareListWithResourceType(int resourceType, int originalType, QVSuccessBlock success,
                                                  QVFailureBlock failure)
{
    if (resourceType != 0 && resourceType != 1) {
        QVLogError("ResourceType 发生异常");
        return;
    }
    P::onMain([=] {
        QVParameters parameters = userSession();
        QString address;
        if (resourceType == 0) {
            // Only 1 and 2 are passed through and everything else becomes 1, so an originalType of
            // 3 is sent as 1. The argument has no effect on the channel list.
            parameters.set(u"originalType"_s,
                           qint64(originalType == 1 || originalType == 2 ? originalType : 1));
            address = P::classroomAddress({u"oss/sources/upload/list"_s});
        } else {
            // The channel list is selected by channelID, and originalType is not sent.
            parameters.set(u"channelID"_s, P::app().channelID());
            address = P::classroomAddress({u"oss/sources/channel/upload/list"_s});
        }
        const QString kind = resourceType == 0 ? u"用户"_s : u"频道"_s;
        POST(
            address, parameters,
            [=](const QJsonValue &answer) {
                if (resourceType == 0)
                    QVLogDebug("获取'用户'课件列表：{}, 参数：{}, 结果：{}", address, P::logged(parameters),
                               P::logged(answer));
                else
                    QVLogDebug("获取'频道'课件列表：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                               P::logged(answer));
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogError("获取'{}'课件列表失败：{}, 参数：{} 结果：{}", kind, address,
                           P::logged(parameters), P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Reads the media files of the current channel without any query parameters: the channel is named
// in the path alone. Success is passed on unwrapped, so just failures are logged here.
void QVNetwork::getMediaFileList(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        // The channel id is joined on without a separator, so the configured address must already
        // end in whatever has to stand before it.
        const QString address =
            getURLKey(u"MediaFileList"_s).value_or(QString()) + P::escapedSegment(P::app().channelID());
        GET(address, QVParameters(), success, [failure](const QVNetworkError &error) {
            QVLogError("获取多媒体课件列表失败：{}", P::logged(error));
            if (failure)
                failure(error);
        });
    });
}

void QVNetwork::getMediaThumbListWithCoursewareID(const QString &coursewareID, QVSuccessBlock success,
                                                  QVFailureBlock failure)
{
    P::onMain([=] {
        if (coursewareID.isEmpty())
            QVLogError("获取多媒体课件缩略图 couresewareID 为空!");
        QVParameters parameters;
        parameters.set(u"id"_s, coursewareID);
        // The signature hashes the configured prefix followed directly by the id. With prefix p
        // and id 42 the hashed text is p42; swapping the two or adding a separator gives a
        // different value. This request does not use P::sign.
        parameters.set(
            u"sign"_s,
            WJ::wj_SHA1String(QVConfig::current()->thumbSignPrefix() + coursewareID).value_or(QString()));
        GET(getURLKey(u"MediaThumbList"_s).value_or(QString()), false, parameters, success,
            [failure](const QVNetworkError &error) {
                QVLogError("获取多媒体课件缩略图失败：{}", P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Streams a ppt, pptx or zip file from disk as a multipart form. A file with another ending is
// logged and dropped with neither block called. From there on, failure carries an error if the
// file cannot be opened or the request fails, and no value if the service answers without
// granting.
void QVNetwork::ossUploadFile(const QString &filePath, QVProgressBlock progress, QVSuccessBlock success,
                              QVOptionalFailureBlock failure)
{
    // Takes the text after the last dot, and the comparison below is case-sensitive: a.b.zip
    // counts as zip, while a.ZIP is not accepted.
    const QString extension = QFileInfo(filePath).suffix();
    if (extension != u"ppt"_s && extension != u"pptx"_s && extension != u"zip"_s) {
        QVLogWarn("暂时还不支持其他格式上传！");
        return;
    }
    P::onMain([=] {
        const bool zip = extension == u"zip"_s;
        QVParameters parameters = userSession();
        // Only the zip upload sends this field. It must be set before the loop below, which turns
        // the parameters into form parts.
        if (zip)
            parameters.set(u"uploadSource"_s, qint64(2));
        const QString address =
            WJ::wj_urlEncode(P::classroomAddress({zip ? u"oss/zip/upload"_s : u"oss/ppt/upload"_s}));
        // Held by a unique pointer so that the early return on a failed open deletes it; ownership
        // moves to the form further down.
        auto file = std::make_unique<QFile>(filePath);
        if (!file->open(QIODevice::ReadOnly)) {
            const QVNetworkError error = P::makeError(QVNetworkError::FileError, file->errorString());
            QVLogDebug("上传失败：{}, 参数：{} 结果：{}", address, P::logged(parameters), P::logged(error));
            if (failure)
                failure(error);
            return;
        }
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // The session fields become form parts ahead of the file, because a multipart body has no
        // separate place for them.
        for (const auto &[name, value] : parameters.entries()) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=\"" + name.toUtf8() + '"'));
            part.setBody(value.toString().toUtf8());
            multi->append(part);
        }
        QHttpPart filePart;
        // The file name is percent-encoded so that quotes or non-ASCII characters in it cannot
        // break the header.
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QByteArray("form-data; name=\"file\"; filename=\"" +
                                      QUrl::toPercentEncoding(QFileInfo(filePath).fileName()) + '"'));
        filePart.setHeader(QNetworkRequest::ContentTypeHeader,
                           QMimeDatabase().mimeTypeForFile(filePath).name().toUtf8());
        // The part reads from the open file while sending, so the file is not loaded into memory.
        // It does not take ownership, so the device must outlive the upload.
        filePart.setBodyDevice(file.get());
        // Hands the file to the form, and the form is later given to the reply. Deleting the reply
        // then releases all three in one go, and not before the upload has stopped reading.
        file.release()->setParent(multi);
        multi->append(filePart);

        QNetworkReply *reply =
            P::manager().post(P::request(QUrl::fromEncoded(address.toUtf8()), false), multi);
        multi->setParent(reply);
        if (progress) {
            // Qt reports (0, 0) once the body is sent: keep the caller's last real figure.
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                             [progress](qint64 sent, qint64 total) {
                                 if (total > 0)
                                     progress(sent, total);
                             });
        }
        P::finishJson(
            reply, nullptr,
            [=](const QJsonValue &answer) {
                // Here a refusal does not reach success, unlike in the list requests above.
                if (isGranted(answer)) {
                    QVLogDebug("上传成功：{} 参数：{} 结果：{}", address, P::logged(parameters),
                               P::logged(answer));
                    if (success)
                        success(answer);
                } else {
                    QVLogDebug("上传失败：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                               P::logged(answer));
                    // No error value means that the service answered but did not grant the upload;
                    // errors from the file or the network carry one.
                    if (failure)
                        failure(std::nullopt);
                }
            },
            [=](const QVNetworkError &error) {
                QVLogDebug("上传失败：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                           P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Asks the service to delete one uploaded item by its record id. Whatever the answer says, it is
// passed to success, so a caller must check state before removing the item from view.
void QVNetwork::ossDeleteUploadRecordId(qint64 uploadRecordId, QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVParameters parameters = userSession();
        parameters.set(u"uploadRecordId"_s, uploadRecordId);
        POST(
            P::classroomAddress({u"oss/delete/source"_s}), parameters,
            [=](const QJsonValue &answer) {
                // Decides the log line only; the refusal line shows the service's message, not the
                // record id.
                if (isGranted(answer))
                    QVLogInfo("课件已删除。ID：{}", uploadRecordId);
                else
                    QVLogError("课件删除失败。ID：{}", answer.toObject().value(u"message"_s).toString());
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogError("课件删除失败！{}", P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Asks for the key of a stream path and hands the raw answer to success. The session is not sent,
// just openID and clientID.
void QVNetwork::getStreamingAddressWithSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVApp &app = P::app();
        const auto channel = app.channelInfo();
        QVParameters parameters;
        parameters.set(u"openID"_s, app.openID());
        parameters.set(u"clientID"_s, app.clientID());
        // The path is made of the channel model's appID and the channel id, for example
        // /app1/room7. Without a channel model the first part is empty.
        parameters.set(u"url"_s, u"/%1/%2"_s.arg(channel ? channel->appID : QString(), app.channelID()));
        const QString address = getURLKey(u"AuthKey"_s).value_or(QString());
        GET(
            address, parameters,
            [=](const QJsonValue &answer) {
                QVLogDebug("获取直播推流地址：{} 参数：{} 结果：{}", address, P::logged(parameters),
                           P::logged(answer));
                if (success)
                    success(answer);
            },
            [=](const QVNetworkError &error) {
                QVLogDebug("获取直播推流地址失败：{}, 参数：{} 结果：{}", address, P::logged(parameters),
                           P::logged(error));
                if (failure)
                    failure(error);
            });
    });
}

// Builds its own small field set instead of starting from signedBase, and passes the caller's
// blocks on unwrapped, so nothing is logged here.
void QVNetwork::getReceivedFlowerCountWithSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters;
        parameters.set(u"appId"_s, app.appID());
        parameters.set(u"openId"_s, app.openID());
        parameters.set(u"channelId"_s, app.channelID());
        parameters.set(u"st"_s, WJ::wj_timeStamp());
        // Signing comes last, when the time stamp and the three ids are all in place.
        P::sign(parameters);
        POST(getURLKey(u"ReceivedFlowerCount"_s).value_or(QString()), parameters, success, failure);
    });
}

// Registers a recording rule for the current channel's stream with the cloud vendor. The
// parameters are put into one canonical query, that query is signed with the account secret, and
// the signature is appended to it before sending. The same query text must be used for signing and
// for the address, or the signature no longer matches.
void QVNetwork::configureALiLiveWithSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        const QVConfig::LiveRecording account = QVConfig::current()->liveRecording();
        // All four settings are required. If one is empty, the call ends here with NotConfigured
        // and nothing is signed or sent.
        if (account.accessKeyId.isEmpty() || account.accessKeySecret.isEmpty() ||
            account.transcodeGroupId.isEmpty() || account.domainName.isEmpty()) {
            const QVNetworkError error =
                P::makeError(QVNetworkError::NotConfigured, u"The cloud live account is not configured."_s);
            QVLogError("配置阿里直播转点播:{}", error.localizedDescription);
            if (failure)
                failure(error);
            return;
        }
        QVApp &app = P::app();
        const auto channel = app.channelInfo();
        // Each call takes a fresh nonce and the current time, so the signature differs every time
        // and must be computed anew for each request.
        const QVariantMap parameters{
            {u"AccessKeyId"_s, account.accessKeyId},
            {u"Action"_s, u"AddLiveRecordVodConfig"_s},
            {u"AppName"_s, channel ? channel->appID : QString()},
            {u"AutoCompose"_s, u"ON"_s},
            {u"ComposeVodTranscodeGroupId"_s, account.transcodeGroupId},
            {u"CycleDuration"_s, u"21600"_s},
            {u"DomainName"_s, account.domainName},
            {u"Format"_s, u"JSON"_s},
            {u"SignatureMethod"_s, u"HMAC-SHA1"_s},
            {u"SignatureNonce"_s, randomUUID()},
            {u"SignatureVersion"_s, u"1.0"_s},
            {u"StreamName"_s, app.channelID()},
            {u"Timestamp"_s, timeStamp()},
            {u"Version"_s, u"2016-11-01"_s},
            {u"VodTranscodeGroupId"_s, account.transcodeGroupId},
        };
        const QString query = getParamsString(parameters);
        // The query is already encoded and is encoded once more as a whole. A query of A=1&B=2
        // gives POST&%2F&A%3D1%26B%3D2, and a %3A inside it becomes %253A. The leading POST has to
        // match the method used for sending below.
        const QString toSign = u"POST&"_s + percentEncode(u"/"_s) + u'&' + percentEncode(query);
        // The signing scheme uses the secret followed by an ampersand as its key. Without that
        // character the result would be a different signature.
        const QString signature = hmacSha1(account.accessKeySecret + u'&', toSign);
        const QString root = QVConfig::current()->fixedAddress(u"liveRecording"_s).value_or(QString());
        // The signature is Base64 and may contain +, / and =, so it is encoded before it joins the
        // query. It is not part of the text that was signed.
        const QString address =
            root + u'?' + query + u'&' + percentEncode(u"Signature"_s) + u'=' + percentEncode(signature);

        // The address is encoded already, and reading it as such keeps the escapes as they were
        // signed.
        QNetworkRequest request = P::request(QUrl::fromEncoded(address.toUtf8()), false);
        // The body is empty because all parameters travel in the query.
        QNetworkReply *reply = P::manager().post(request, QByteArray());
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, success, failure] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Only a missing HTTP response counts as a transport failure. An error status with a
            // JSON body goes on to be parsed and reaches success, where the caller has to inspect
            // it.
            if (status == 0) {
                const QVNetworkError error =
                    P::errorOf(reply, false)
                        .value_or(P::makeError(QVNetworkError::Transport, u"no answer"_s));
                QVLogError("配置阿里直播转点播:{}", P::logged(error));
                if (failure)
                    failure(error);
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
            // The document is null when the body is empty or not valid JSON, and the parser's
            // message then becomes the error text.
            if (document.isNull()) {
                const QVNetworkError error =
                    P::makeError(QVNetworkError::BadAnswer, parseError.errorString());
                QVLogError("配置阿里直播转点播:{}", error.localizedDescription);
                if (failure)
                    failure(error);
                return;
            }
            // A valid document holds either an object or an array, and success receives whichever
            // it is.
            const QJsonValue answer =
                document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
            QVLogInfo("配置阿里直播转点播:{}", answer);
            if (success)
                success(answer);
        });
    });
}

// Builds the canonical query: names and values are encoded one by one, joined with =, sorted and
// then joined with &. For b=1 and A="x y" the result is A=x%20y&b=1. An empty map gives an empty
// string.
QString QVNetwork::getParamsString(const QVariantMap &parameters)
{
    QStringList pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        pairs.append(percentEncode(it.key()) + u'=' + percentEncode(it.value()));
    // Sorts the finished pairs without regard to case, whereas the map itself iterates in
    // case-sensitive order. The order matters because the result is signed as text.
    std::sort(pairs.begin(), pairs.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return pairs.join(u'&');
}

// Leaves letters, digits and - . _ ~ as they are and turns all other bytes of the UTF-8 text into
// %XX with upper-case digits. A space becomes %20, not +, and a slash becomes %2F.
QString QVNetwork::percentEncode(const QVariant &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value.toString()));
}

// UTC in whole seconds in the form yyyy-MM-ddTHH:mm:ssZ. The closing Z appears because the value
// is in UTC; local time would lack it.
QString QVNetwork::timeStamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// A new random value on each call, 36 characters long with hyphens and upper-case hex digits.
QString QVNetwork::randomUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Both texts are hashed as UTF-8. The argument order here is key then data, while Qt's hash call
// takes the data first. The 20-byte result is returned as 28 characters of Base64, not as hex.
QString QVNetwork::hmacSha1(const QString &key, const QString &data)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(data.toUtf8(), key.toUtf8(), QCryptographicHash::Sha1).toBase64());
}
