/*
 * Serves HTTP and HTTPS from data in memory on a thread of its own and records what clients sent.
 * A listening server hands each socket to a SchoolConnection, which cuts the bytes into requests
 * and passes them to SchoolService::answer. There a request is checked, matched to a route or a
 * stored file, recorded, and its reply changed by the fault set for that route. Callers on other
 * threads share the data, faults and records with the service through State and its mutex;
 * listening and shutting down run on the service's thread while the caller blocks. A fault or file
 * must be set before the request it should affect arrives.
 */
#include "School.h"

#include "SchoolRoutes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

namespace school {

// The mutex guards the data, faults and requests alike; `recorded` is woken after each new
// request, for waitForRequests().
struct School::State
{
    mutable QMutex mutex;
    mutable QWaitCondition recorded;
    SchoolData data;
    QMap<QString, Fault> faults;
    QList<RecordedRequest> requests;
};

// One client connection: reads requests, answers them in order; lives on the school's thread.
class SchoolConnection : public QObject
{
public:
    SchoolConnection(QTcpSocket *socket, bool tls, SchoolService *service);

private:
    void readRequests();

    QTcpSocket *m_socket;
    bool m_tls;
    SchoolService *m_service;
    HttpParser m_parser;
    // Once set it stays set: later requests on this connection are neither answered nor recorded.
    bool m_silenced = false;
};

// Owns its servers as child objects, and through them the sockets and connections. All of these
// belong to the school's thread, so the service has to be deleted there.
class SchoolService : public QObject
{
public:
    explicit SchoolService(School *school) : m_school(school) {}

    std::optional<quint16> listen(const QHostAddress &address, quint16 port, bool tls, QString *error);
    // Records request and answers it on socket, as the route's fault says; false when the connection must
    // stay silent from now on.
    bool answer(QTcpSocket *socket, bool tls, const HttpRequest &request);

private:
    School *m_school;
    // Keyed by address, so a second TLS port on the same address reuses the certificate.
    QMap<QString, CertifiedKey> m_certificates;
};

// The socket is the parent, so the connection is deleted with it and needs no owner.
SchoolConnection::SchoolConnection(QTcpSocket *socket, bool tls, SchoolService *service)
    : QObject(socket), m_socket(socket), m_tls(tls), m_service(service)
{
    connect(socket, &QTcpSocket::readyRead, this, &SchoolConnection::readRequests);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes may have come in before readyRead was connected, and no further signal need follow for
    // them.
    readRequests();
}

// One read may hold part of a request or several. With two and a half, two are answered now and
// the half stays in the parser until more bytes arrive.
void SchoolConnection::readRequests()
{
    m_parser.feed(m_socket->readAll());
    while (!m_silenced) {
        const std::optional<HttpRequest> request = m_parser.next();
        if (!request)
            break;
        // After a drop the socket is already aborted, but deleteLater keeps it and this object
        // alive until control is back in the event loop.
        m_silenced = !m_service->answer(m_socket, m_tls, *request);
    }
    if (m_parser.failed()) {
        m_socket->write(httpResponse(400, "text/plain", "malformed request"));
        m_socket->disconnectFromHost();
    }
}

// Must run on the school's thread, where the new server's parent lives. Port 0 lets the system
// choose a port, and the result is the port really bound.
std::optional<quint16> SchoolService::listen(const QHostAddress &address, quint16 port, bool tls,
                                             QString *error)
{
    QTcpServer *server = nullptr;
    if (tls) {
        const QString host = address.toString();
        if (!m_certificates.contains(host)) {
            const auto issued = m_school->m_ca.issue(host, error);
            if (!issued)
                return std::nullopt;
            m_certificates.insert(host, *issued);
        }
        auto *sslServer = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificates.value(host).certificate);
        config.setPrivateKey(m_certificates.value(host).key);
        // Clients are not asked for a certificate of their own.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        config.setProtocol(QSsl::TlsV1_2OrLater);
        sslServer->setSslConfiguration(config);
        server = sslServer;
    } else {
        server = new QTcpServer(this);
    }
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return std::nullopt;
    }
    // For TLS this signal comes once the handshake is done and the socket is queued. The loop
    // empties the queue, as several sockets may be waiting.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, [this, server, tls] {
        while (QTcpSocket *socket = server->nextPendingConnection())
            new SchoolConnection(socket, tls, this);
    });
    return server->serverPort();
}

// Builds the record, picks the reply under the lock, then applies the fault and writes without it.
// Requests met by a fault are recorded too, even those that get no answer.
bool SchoolService::answer(QTcpSocket *socket, bool tls, const HttpRequest &request)
{
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    record.target = request.target;
    record.localAddress =
        socket->localAddress().toString() + QLatin1Char(':') + QString::number(socket->localPort());
    record.tls = tls;
    record.received = QDateTime::currentDateTime();
    record.query = request.query;
    record.headers = request.headers;
    record.body = request.body;
    // Compared by its start, since a charset may follow the type.
    const QByteArray contentType = request.header("content-type");
    if (contentType.startsWith("application/x-www-form-urlencoded"))
        record.form = decodeForm(request.body);
    else if (const auto parts = parseMultipart(request.body, contentType))
        record.parts = *parts;

    QStringList args;
    const Route *route = matchRoute(record, &args);
    RouteReply reply;
    Fault fault;
    {
        School::State &state = *m_school->m_state;
        // Held while the route's handler runs, so handlers can use the data without locking. A
        // handler must not call School methods that take this mutex, which is not recursive.
        QMutexLocker lock(&state.mutex);
        if (!route) {
            const auto file = state.data.files.constFind(request.path);
            // All stored files share one route name, so a fault set for "/files" affects each of
            // them. A path that matches nothing is recorded with an empty name.
            record.route = file != state.data.files.cend() ? QStringLiteral("/files") : QString();
            if (file != state.data.files.cend()) {
                // A start page must arrive as a page, not as a download.
                reply.contentType = QMimeDatabase()
                                        .mimeTypeForFile(request.path, QMimeDatabase::MatchExtension)
                                        .name()
                                        .toUtf8();
                reply.body = *file;
            } else {
                reply.status = 404;
                reply.contentType = "text/plain";
                reply.body = "no such route";
            }
        } else {
            record.route = route->name;
            const SchoolSettings &settings = m_school->m_settings;
            if (route->isSigned) {
                record.signedText = schoolSignedText(record.params(), route->unsignedNames, settings.appKey);
                // Three things must hold: the MD5 of the signed text equals `sign`, `st` is
                // present and not empty, and `appId` is the configured one.
                record.signatureValid =
                    schoolMd5(record.signedText) == record.value(QStringLiteral("sign")) &&
                    !record.value(QStringLiteral("st")).isEmpty() &&
                    record.value(QStringLiteral("appId")) == settings.appID;
            }
            const QString origin = (tls ? QStringLiteral("https://") : QStringLiteral("http://")) +
                                   QString::fromUtf8(request.header("host"));
            RouteContext ctx{settings, state.data, record, args, origin, socket->peerAddress().toString()};
            // A wrongly signed request never reaches its handler, so it changes no data.
            if (record.signatureValid == false)
                reply.body = envelope(false, QJsonValue(), QStringLiteral("签名错误"));
            else
                reply = route->handle(ctx);
        }
        // Copied under the lock, so a later setFault() or clearFaults() does not touch this
        // request.
        fault = state.faults.value(record.route);
        // Recorded before the reply is written: a client that has its answer can count on the
        // request being listed.
        state.requests.append(record);
        state.recorded.wakeAll();
    }

    // The handler has already run, so whatever it changed in the data remains even when the client
    // is told of a failure.
    switch (fault.kind) {
    case Fault::Kind::None:
    case Fault::Kind::Delay:
        break;
    // Status 200 with a failure envelope: the transport succeeds and the service says no.
    case Fault::Kind::Refuse:
        reply = RouteReply{200, "application/json;charset=UTF-8",
                           envelope(false, QJsonValue(), QStringLiteral("服务繁忙，请稍后再试"))};
        break;
    case Fault::Kind::ServerError:
        reply = RouteReply{500, "text/html", "<html><body><h1>500 Internal Server Error</h1></body></html>"};
        break;
    case Fault::Kind::Html:
        reply = RouteReply{200, "text/html", "<!DOCTYPE html><html><body>维护中</body></html>"};
        break;
    case Fault::Kind::Garbage:
        reply = RouteReply{200, "application/json", QByteArray("\x1f\x8b{\"state\":tr\xff\xfe", 16)};
        break;
    // The socket stays open without a reply, so the client runs into its own timeout.
    case Fault::Kind::Silent:
        return false;
    case Fault::Kind::Drop:
        socket->abort();
        return false;
    }
    const QByteArray bytes = httpResponse(reply.status, reply.contentType, reply.body);
    if (fault.kind == Fault::Kind::Delay) {
        // The socket is the timer's context, so nothing is written if it is deleted before the
        // delay ends.
        QTimer::singleShot(fault.delayMs, socket, [socket, bytes] { socket->write(bytes); });
        return true;
    }
    socket->write(bytes);
    return true;
}

// Query first, then form, then multipart fields; repeated names are kept. Parts with a file name
// are uploads and are left out.
Params RecordedRequest::params() const
{
    Params all = query + form;
    for (const MultipartPart &part : parts) {
        if (part.fileName.isEmpty())
            all.append({part.name, QString::fromUtf8(part.data)});
    }
    return all;
}

// True for a parameter sent with an empty value, which value() cannot tell from a missing one.
bool RecordedRequest::has(const QString &name) const
{
    const Params all = params();
    return std::any_of(all.begin(), all.end(), [&name](const auto &pair) { return pair.first == name; });
}

// The first match wins: with a=1 in the query and a=2 in the form the result is "1".
QString RecordedRequest::value(const QString &name) const
{
    for (const auto &[key, value] : params()) {
        if (key == name)
            return value;
    }
    return QString();
}

// Only appKey and appID are required; other missing keys become empty strings. `error` may be
// null.
std::optional<SchoolSettings> SchoolSettings::fromConfigFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    // A JSON array parses without error but gives an empty object, so both are checked.
    if (parseError.error != QJsonParseError::NoError || root.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 is no JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    SchoolSettings settings;
    settings.appKey = root.value(QStringLiteral("appKey")).toString();
    settings.appID = root.value(QStringLiteral("appID")).toString();
    settings.bucket = root.value(QStringLiteral("bucket")).toString();
    settings.thumbSignPrefix = root.value(QStringLiteral("thumbSignPrefix")).toString();
    const QJsonObject live = root.value(QStringLiteral("liveRecording")).toObject();
    settings.liveAccessKeyId = live.value(QStringLiteral("accessKeyId")).toString();
    settings.liveAccessKeySecret = live.value(QStringLiteral("accessKeySecret")).toString();
    // A relative path counts from the configuration file's folder: "ca/ca.pem" in
    // /x/config/school.json becomes /x/config/ca/ca.pem.
    const QString caPath = root.value(QStringLiteral("testCAPath")).toString();
    if (!caPath.isEmpty())
        settings.testCAPath =
            QFileInfo(caPath).isAbsolute() ? caPath : QFileInfo(path).dir().filePath(caPath);
    if (settings.appKey.isEmpty() || settings.appID.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 names no appKey or appID").arg(path);
        return std::nullopt;
    }
    return settings;
}

School::School(SchoolSettings settings, SchoolCA ca)
    : m_settings(std::move(settings)), m_ca(std::move(ca)), m_state(std::make_unique<State>()),
      m_thread(std::make_unique<QThread>())
{
    // No lock is needed yet, as the thread has not started.
    m_state->data.fixtures = defaultFixtures();
    // Qt loads its TLS backend on first use; doing it here keeps that off the school's thread.
    QSslSocket::supportsSsl();
    m_thread->setObjectName(QStringLiteral("School"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    m_service = new SchoolService(this);
    m_service->moveToThread(m_thread.get());
    m_thread->start();
}

// Deletes the service on its own thread and waits, so its sockets are gone before the event loop
// stops. Destroying the school from that thread would deadlock.
School::~School()
{
    QMetaObject::invokeMethod(
        m_service, [service = m_service] { delete service; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// Blocks until the service has tried to bind, which is why the lambda can refer to locals. Calling
// it from the school's thread would deadlock.
std::optional<quint16> School::listen(const QHostAddress &address, quint16 port, bool tls, QString *error)
{
    std::optional<quint16> bound;
    QString failure;
    QMetaObject::invokeMethod(
        m_service, [&] { bound = m_service->listen(address, port, tls, &failure); },
        Qt::BlockingQueuedConnection);
    if (!bound && error)
        *error = failure;
    return bound;
}

// Replaces an earlier fault of the route and holds for each later request to it until
// clearFaults().
void School::setFault(const QString &route, Fault fault)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->faults.insert(route, fault);
}

void School::clearFaults()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->faults.clear();
}

QList<RecordedRequest> School::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

// An empty name finds the requests that matched neither a route nor a file.
QList<RecordedRequest> School::requests(const QString &route) const
{
    QMutexLocker lock(&m_state->mutex);
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_state->requests) {
        if (request.route == route)
            matching.append(request);
    }
    return matching;
}

void School::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->requests.clear();
}

// Counts requests already recorded: with two seen, a count of 3 waits for one more. It blocks
// without running events, so a client that needs the calling thread's event loop cannot send
// meanwhile.
bool School::waitForRequests(const QString &route, int count, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    QMutexLocker lock(&m_state->mutex);
    while (true) {
        // Counted afresh after each wake-up, which may be for another route.
        const auto seen = std::count_if(m_state->requests.cbegin(), m_state->requests.cend(),
                                        [&route](const RecordedRequest &r) { return r.route == route; });
        if (seen >= count)
            return true;
        // Only the time left is waited: 400 ms into a limit of 1000, at most 600 more. The wait
        // gives up the mutex, so answer() can record.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !m_state->recorded.wait(&m_state->mutex, QDeadlineTimer(left)))
            return false;
    }
}

QJsonObject School::fixtures() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->data.fixtures;
}

// Replaces the whole object; anything changed since the caller's fixtures() call is overwritten.
void School::setFixtures(const QJsonObject &fixtures)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->data.fixtures = fixtures;
}

// Served when a request's path equals `path` exactly and no route matches it, since routes are
// tried first.
void School::putFile(const QString &path, const QByteArray &bytes)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->data.files.insert(path, bytes);
}

// A stored empty file gives empty bytes, an unknown path no value.
std::optional<QByteArray> School::file(const QString &path) const
{
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->data.files.constFind(path);
    if (it == m_state->data.files.cend())
        return std::nullopt;
    return *it;
}

} // namespace school
