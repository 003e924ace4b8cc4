// The courseware delivery host of the stand-in school: serves courseware packages and start pages
// over TLS with a content type, can send a body slowly, and records every path asked for.
#pragma once

#include "SchoolCA.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

class QThread;

namespace school {

class CoursewareService;

// Thread-safe: the host runs on a thread of its own.
class CoursewareHost
{
public:
    explicit CoursewareHost(SchoolCA ca);
    ~CoursewareHost();
    CoursewareHost(const CoursewareHost &) = delete;
    CoursewareHost &operator=(const CoursewareHost &) = delete;

    // Listens with TLS on address (port 0 picks one); returns the port.
    std::optional<quint16> listen(const QHostAddress &address, quint16 port, QString *error = nullptr);

    // Served at path ("/packs/a.zip"); the content type follows the extension unless given.
    void putFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType = {});
    // The body of path goes out in pieces of chunk bytes, one every delayMs.
    void setSlow(const QString &path, int chunk, int delayMs);

    // Paths asked for, in order, without their queries; unknown paths are answered with 404.
    QStringList requestedPaths() const;
    void clearRequests();

private:
    friend class CoursewareService;
    struct Served
    {
        QByteArray bytes;
        QByteArray contentType;
        int chunk = 0;
        int delayMs = 0;
    };

    SchoolCA m_ca;
    mutable QMutex m_mutex;
    QMap<QString, Served> m_files;
    QStringList m_requested;
    std::unique_ptr<QThread> m_thread;
    CoursewareService *m_service = nullptr; // lives on m_thread
};

} // namespace school
