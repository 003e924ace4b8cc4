// The stand-in school's HTTP services: every route of the account, classroom and common APIs,
// the object storage, the geo-IP and live APIs and the courseware media host, on loopback.
#pragma once

#include "SchoolCA.h"
#include "SchoolHttp.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QMutex>
#include <QWaitCondition>

#include <memory>
#include <optional>

class QThread;

namespace school {

class SchoolService;

// The settings the school shares with the client: read from the same configuration file.
struct SchoolSettings
{
    QString appKey;
    QString appID;
    QString bucket;
    QString thumbSignPrefix;
    QString liveAccessKeyId;
    QString liveAccessKeySecret;
    QString testCAPath; // resolved against the configuration file's folder

    static std::optional<SchoolSettings> fromConfigFile(const QString &path, QString *error = nullptr);
};

// How a route misbehaves when told to.
struct Fault
{
    enum class Kind {
        None,
        Refuse,      // "state" false with an "errorMsg"
        ServerError, // status 500
        Html,        // an HTML page with status 200
        Garbage,     // bytes that are no JSON, as application/json
        Delay,       // the right answer after delayMs
        Silent,      // never answers, keeps the connection open
        Drop,        // closes the connection without answering
    };
    Kind kind = Kind::None;
    int delayMs = 0;
};

struct RecordedRequest
{
    QString route; // the route's pattern, such as "/rest/v1/channel/liveUsers/{id}"
    QByteArray method;
    QString path;
    QByteArray target; // as sent, still encoded
    QString localAddress;
    bool tls = false;
    QDateTime received;
    Params query;
    Params form;
    QList<MultipartPart> parts;
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
    std::optional<bool> signatureValid; // set on signed routes
    QString signedText;                 // what the school signed to check it

    // Query, form and multipart text fields, in that order.
    Params params() const;
    bool has(const QString &name) const;
    QByteArray header(const QByteArray &name) const;
    QString value(const QString &name) const;
};

// Thread-safe. The services run on a thread of their own; every call here may come from any thread.
class School
{
public:
    School(SchoolSettings settings, SchoolCA ca);
    ~School();
    School(const School &) = delete;
    School &operator=(const School &) = delete;

    // Listens on address (port 0 picks one); returns the port, or none with error set.
    std::optional<quint16> listen(const QHostAddress &address, quint16 port, bool tls,
                                  QString *error = nullptr);

    void setFault(const QString &route, Fault fault);
    void clearFaults();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString &route) const;
    void clearRequests();
    // Waits until route has been asked count times in all; false after timeoutMs.
    bool waitForRequests(const QString &route, int count, int timeoutMs) const;

    // The fixture users, channels and members; see fixtures/school-fixtures.json.
    QJsonObject fixtures() const;
    void setFixtures(const QJsonObject &fixtures);

    // Files served by GET at path ("/courseware/a.zip"); uploads land here under "/" and their key.
    void putFile(const QString &path, const QByteArray &bytes);
    std::optional<QByteArray> file(const QString &path) const;

    const SchoolSettings &settings() const { return m_settings; }
    const SchoolCA &ca() const { return m_ca; }

private:
    friend class SchoolService;
    struct State;

    SchoolSettings m_settings;
    SchoolCA m_ca;
    std::unique_ptr<State> m_state;
    std::unique_ptr<QThread> m_thread;
    SchoolService *m_service = nullptr; // lives on m_thread
};

} // namespace school
