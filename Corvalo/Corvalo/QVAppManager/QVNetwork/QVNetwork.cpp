/*
 * Builds and sends the client's HTTP requests and turns each JSON reply into a call of the success
 * or the failure block. GET and POST both lead to send(), which moves to the main thread, starts
 * the request on the one shared manager and hands the reply to finishJson() to be sorted into an
 * answer or an error. The transport adds no signature: callers fill their parameters, sign them
 * last and then send. The app pointer and the manager are shared by all operations and belong to
 * the main thread.
 */
#include "QVNetwork.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJHash.h"
#include "QVLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QVApp *g_app = nullptr;                    // main thread
// A QPointer becomes null when the manager is destroyed by deleteLater or by its parent, so
// releaseManager() cannot delete it twice and manager() can tell that none is left.
QPointer<QNetworkAccessManager> g_manager; // main thread

// Its connections close as it goes, and closing a secure one needs the application still there.
void releaseManager()
{
    delete g_manager;
}

// Lets code that knows only the QVSessionKeeper interface reach the static refresh operation.
class NetworkSessionKeeper : public QVSessionKeeper
{
public:
    void autoRefreshUserSession() override { QVNetwork::autoRefreshUserSession(); }
};

// Matches a part of the type, so "application/json; charset=utf-8" and "text/javascript" pass.
// "text/html" and a missing header do not.
bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    return type.contains("json") || type.contains("javascript");
}

QString describeNetworkError(QNetworkReply *reply, int status)
{
    switch (reply->error()) {
    // Qt aborts a transfer that exceeds its timeout and reports it as cancelled, hence the shared
    // text. A cancel made through the task never gets here, because errorOf() names it first.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return u"The request timed out."_s;
    case QNetworkReply::ConnectionRefusedError:
        return u"Could not connect to the server."_s;
    case QNetworkReply::HostNotFoundError:
        return u"A server with the specified hostname could not be found."_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"The network connection was lost."_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"An SSL error has occurred and a secure connection to the server cannot be made."_s;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return u"The Internet connection appears to be offline."_s;
    default:
        break;
    }
    // A 404 with the reason "Not Found" becomes "Request failed: not found (404)". The status is 0
    // when no HTTP answer arrived, and Qt's own text is used then.
    if (status >= 400) {
        const QString reason =
            QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        return u"Request failed: %1 (%2)"_s.arg(reason.toLower()).arg(status);
    }
    // Qt's own text names the address with its query: keep credentials out of it.
    return QVLog::maskSecretsInText(reply->errorString());
}

} // namespace

// ---- QVNetworkPrivate ----

QNetworkAccessManager &QVNetworkPrivate::manager()
{
    // Created on first use with the application as parent, so the application object must exist by
    // then.
    if (!g_manager) {
        g_manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Released as the event loop ends, while the threads its replies use still run, or else
        // first thing as the application object ends: deleting its children comes too late.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, g_manager,
                         &QObject::deleteLater);
        qAddPostRoutine(releaseManager);
    }
    return *g_manager;
}

QNetworkRequest QVNetworkPrivate::request(const QUrl &url, bool timed)
{
    QNetworkRequest request(url);
    // Set on each request rather than once on the manager, so a changed test CA path applies from
    // the next request on.
    request.setSslConfiguration(QVNetwork::sslConfiguration());
    // The timeout limits how long a transfer may stand still, not its total length. Without timed,
    // no limit is set here.
    if (timed)
        request.setTransferTimeout(int(QVTimings::current().requestTimeout.count()));
    return request;
}

QVApp &QVNetworkPrivate::app()
{
    return g_app ? *g_app : QVApp::sharedApp();
}

// On the main thread fn runs before this returns. From any other thread it is queued, so the
// caller continues first and fn waits for the event loop. Captures must therefore own what they
// use.
void QVNetworkPrivate::onMain(std::function<void()> fn)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (QThread::currentThread() == application->thread())
        fn();
    else
        QMetaObject::invokeMethod(application, std::move(fn), Qt::QueuedConnection);
}

QString QVNetworkPrivate::forcedHttps(const QString &address)
{
    return address.startsWith(u"http://"_s) ? WJ::wj_handleURL(address) : address;
}

QVNetworkError QVNetworkPrivate::makeError(QVNetworkError::Code code, const QString &description)
{
    QVNetworkError error;
    error.code = code;
    error.localizedDescription = description;
    return error;
}

// No value means the reply succeeded. Qt reports statuses from 400 up as errors, so they arrive
// here too. A cancel changes only the description; the code stays Transport.
std::optional<QVNetworkError> QVNetworkPrivate::errorOf(QNetworkReply *reply, bool cancelled)
{
    if (reply->error() == QNetworkReply::NoError)
        return std::nullopt;
    QVNetworkError error;
    error.code = QVNetworkError::Transport;
    error.networkError = reply->error();
    error.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    error.localizedDescription = cancelled ? u"cancelled"_s : describeNetworkError(reply, error.httpStatus);
    return error;
}

std::shared_ptr<QVNetworkTask> QVNetworkPrivate::send(Method method, const QString &address, bool forceHttps,
                                                      const QVParameters &parameters, QVSuccessBlock success,
                                                      QVFailureBlock failure,
                                                      std::shared_ptr<QVNetworkTask> task)
{
    // A caller may pass in a task it already holds, so that this request is tied to the same
    // handle.
    if (!task)
        task = std::make_shared<QVNetworkTask>();
    onMain([=] {
        QUrl url(forceHttps ? forcedHttps(address) : address);
        // An empty address is invalid as well, which is how a missing endpoint shows itself. On
        // the main thread failure runs before send() returns, and the task is already marked
        // finished.
        if (!url.isValid()) {
            task->markFinished();
            if (failure)
                failure(makeError(QVNetworkError::BadRequest, u"unsupported URL"_s));
            return;
        }
        QNetworkReply *reply = nullptr;
        if (method == Method::Get) {
            if (!parameters.isEmpty()) {
                const QString query = QString::fromLatin1(parameters.formEncoded());
                // An address ending in "?a=1" with the parameter b=2 ends in "?a=1&b=2". Both
                // halves are already percent-encoded, so strict mode takes them as they stand
                // instead of repairing them.
                url.setQuery(url.hasQuery() ? url.query(QUrl::FullyEncoded) + u'&' + query : query,
                             QUrl::StrictMode);
            }
            reply = manager().get(request(url, true));
        } else {
            QNetworkRequest post = request(url, true);
            post.setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = manager().post(post, parameters.formEncoded());
        }
        finishJson(reply, task, success, failure);
    });
    return task;
}

// Ends in one call at most, of either success or failure. The checks run in a fixed order:
// transport error, empty body, content type, then JSON syntax.
void QVNetworkPrivate::finishJson(QNetworkReply *reply, const std::shared_ptr<QVNetworkTask> &task,
                                  QVSuccessBlock success, QVFailureBlock failure)
{
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, task, success, failure] {
        // Deferred deletion, because this runs inside the reply's own signal and the reply is
        // still read below.
        reply->deleteLater();
        if (task)
            task->markFinished();
        if (const auto error = errorOf(reply, task && task->isCancelled())) {
            if (failure)
                failure(*error);
            return;
        }
        const QByteArray body = reply->readAll();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // Tested before the content type, since an empty answer, such as a 204, may carry none. It
        // counts as success, so success blocks must be ready for a null value.
        if (body.trimmed().isEmpty()) {
            if (success)
                success(QJsonValue());
            return;
        }
        // Valid JSON under another type, such as "text/plain", is refused too. An HTML page is
        // reported by its type rather than as a syntax error.
        if (!isJsonContentType(contentType)) {
            if (failure)
                failure(makeError(QVNetworkError::BadAnswer,
                                  u"Request failed: unacceptable content-type: %1"_s.arg(
                                      QString::fromLatin1(contentType))));
            return;
        }
        if (document.isNull()) {
            if (failure)
                failure(makeError(QVNetworkError::BadAnswer,
                                  u"The data couldn't be read because it isn't in the correct format."_s));
            return;
        }
        if (success)
            success(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    });
    // Bound after the handler is connected: aborting a reply emits finished at once, and that
    // signal must find its receiver.
    if (task)
        task->bind(reply);
}

QVariantMap QVNetworkPrivate::logged(const QVParameters &parameters)
{
    return QVLog::maskSecrets(parameters.toVariantMap());
}

QJsonValue QVNetworkPrivate::logged(const QJsonValue &answer)
{
    if (answer.isObject())
        return QVLog::maskSecrets(answer.toObject());
    // maskSecrets() is used on objects here, so an array is wrapped under "list" for masking and
    // then taken out again.
    if (answer.isArray())
        return QVLog::maskSecrets(QJsonObject{{u"list"_s, answer}}).value(u"list"_s);
    return answer;
}

QString QVNetworkPrivate::logged(const QVNetworkError &error)
{
    return QVLog::maskSecretsInText(error.localizedDescription);
}

// Wraps a block so that the answer is logged before the block runs. Only the logged copy is
// masked, and a null success still gives a callable result.
QVSuccessBlock QVNetworkPrivate::loggedSuccess(const QString &label, const QString &address,
                                               QVSuccessBlock success)
{
    return [label, address, success](const QJsonValue &answer) {
        QVLogDebug("{}：{}, {}", label, address, logged(answer));
        if (success)
            success(answer);
    };
}

QVFailureBlock QVNetworkPrivate::loggedFailure(const QString &label, const QString &address,
                                               const QVParameters &parameters, QVFailureBlock failure)
{
    // The parameters are copied into the block, because the failure may come long after the
    // caller's own set is gone.
    return [label, address, parameters, failure](const QVNetworkError &error) {
        QVLogError("{}失败：{}, 参数：{} 结果：{}", label, address, logged(parameters), logged(error));
        if (failure)
            failure(error);
    };
}

// The result has no "sign" entry yet: the caller adds its own fields and then calls sign(). The st
// value is taken here, so build the set just before sending.
QVParameters QVNetworkPrivate::signedBase(bool withClientId)
{
    QVApp &state = app();
    QVParameters parameters;
    parameters.set(u"appId"_s, state.appID());
    if (withClientId)
        parameters.set(u"clientId"_s, state.clientID());
    parameters.set(u"st"_s, WJ::wj_timeStamp());
    return parameters;
}

// The signature is computed before "sign" is set, so it does not cover itself. Call this once for
// a set, or the old "sign" would go into the new one.
void QVNetworkPrivate::sign(QVParameters &parameters)
{
    parameters.set(u"sign"_s, QVNetwork::signParameters(parameters));
}

// Escapes the slash too, so "a/b" becomes "a%2Fb" and stays one path segment.
QString QVNetworkPrivate::escapedSegment(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// Segments are joined unescaped: "x" and "y" give the base address followed by "/x/y". Text that
// may hold reserved characters must pass through escapedSegment() first.
QString QVNetworkPrivate::classroomAddress(const QStringList &segments)
{
    QString address = QVNetwork::getURLKey(u"BaseURL"_s).value_or(QString());
    for (const QString &segment : segments)
        address += u'/' + segment;
    return address;
}

// ---- QVNetwork ----

std::optional<QString> QVNetwork::getURLKey(const QString &key)
{
    // Looked up on every call, so a change of the app's server applies to the next address asked
    // for.
    return QVConfig::current()->endpoint(key, QVNetworkPrivate::app().server());
}

QString QVNetwork::fileSiteAddress()
{
    return QVConfig::current()->fixedAddress(u"fileSite"_s).value_or(QString());
}

QSslConfiguration QVNetwork::sslConfiguration()
{
    // The configuration is cached under the CA path and rebuilt only when that path changes; new
    // contents in the same file go unnoticed. The statics have no lock, hence the main-thread
    // rule.
    static QString trustedPath;
    static QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QString path = QVConfig::current()->testCAPath();
    if (path != trustedPath) {
        // Starting again from the default drops the CA of the previous path, and an emptied path
        // returns to the system's CAs alone.
        configuration = QSslConfiguration::defaultConfiguration();
        if (!path.isEmpty()) {
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path);
            if (certificates.isEmpty())
                QVLogError("测试根证书不可用：{}", path);
            configuration.addCaCertificates(certificates);
        }
        // Recorded even when no certificate was found, so the error is logged once for a path and
        // not at every request.
        trustedPath = path;
    }
    return configuration;
}

QString QVNetwork::signedText(const QVParameters &parameters)
{
    auto entries = parameters.entries();
    // The sort is stable, so names that differ only in case keep the order entries() gave them.
    // With b=2, A=1 and an empty c, the text is "A=1&b=2&c&key=" and the application key. Values
    // enter as plain text, not form-encoded.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList pairs;
    for (const auto &[name, value] : entries) {
        const QString text = value.toString();
        pairs.append(text.isEmpty() ? name : name + u'=' + text);
    }
    return pairs.join(u'&') + u"&key="_s + QVConfig::current()->appKey();
}

QString QVNetwork::signParameters(const QVParameters &parameters)
{
    return WJ::wj_MD5String(signedText(parameters)).value_or(QString());
}

std::shared_ptr<QVNetworkTask> QVNetwork::GET(const QString &address, const QVParameters &parameters,
                                              QVSuccessBlock success, QVFailureBlock failure)
{
    return GET(address, true, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<QVNetworkTask> QVNetwork::GET(const QString &address, bool isHttps,
                                              const QVParameters &parameters, QVSuccessBlock success,
                                              QVFailureBlock failure)
{
    return QVNetworkPrivate::send(QVNetworkPrivate::Method::Get, address, isHttps, parameters,
                                  std::move(success), std::move(failure));
}

std::shared_ptr<QVNetworkTask> QVNetwork::POST(const QString &address, const QVParameters &parameters,
                                               QVSuccessBlock success, QVFailureBlock failure)
{
    return QVNetworkPrivate::send(QVNetworkPrivate::Method::Post, address, true, parameters,
                                  std::move(success), std::move(failure));
}

// The keeper is built at the first call and lasts until the program ends, so the reference may be
// kept.
QVSessionKeeper &QVNetwork::sessionKeeper()
{
    static NetworkSessionKeeper keeper;
    return keeper;
}

// Only the pointer is stored. The object must outlive its use here, or be replaced with nullptr
// before it goes.
void QVNetwork::setApp(QVApp *app)
{
    g_app = app;
}
