// The courseware packages of this run, shared by both courseware views: a package is downloaded
// once, unpacked into the caches folder under its file id (page courseware then sealed file by file
// with the application key), and recorded as ready in QVApp's zips, which the cache clean-up keeps.
#pragma once

#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QVApp;

// Main thread, all of it: the network's answers arrive on the main queue.
class QVCoursewarePackages : public QObject
{
    Q_OBJECT
public:
    // Page courseware is kept sealed on disk; web courseware stays plain for the page's own requests.
    enum class Kind { Page, Web };

    enum class Fetch {
        Started,
        Refused,     // no address, or a file id that is not one plain folder name
        Ready,       // unpacked earlier in this run: nothing to download
        Downloading, // already on its way
    };

    struct Handlers
    {
        // Just before the download starts: a download refused at once fails inside fetch().
        std::function<void()> starting;
        std::function<void(qint64 done, qint64 total)> progress;
        // The package arrived; ready when it was unpacked (and sealed) and recorded. A broken
        // package is not recorded, so it is fetched again next time.
        std::function<void(bool ready)> downloaded;
        std::function<void(const std::optional<QVNetworkError> &error)> failed;
    };

    explicit QVCoursewarePackages(QVApp &app, QObject *parent = nullptr);

    bool isReady(const QString &fileID) const;
    QStringList downloading() const { return m_downloading; }
    QString cachesPath() const;

    // Downloads url into the caches folder and unpacks it into the folder named fileID beside the
    // archive. The handlers run only for Started.
    Fetch fetch(const QString &url, const QString &fileID, Kind kind, Handlers handlers);
    // The signed download address of a stored courseware file.
    void signedAddress(const QString &storeURL, std::function<void(const QString &address)> done,
                       std::function<void(const QVNetworkError &error)> failed);

    // Any thread. Replaces folder by the archive's contents and deletes the archive; page courseware
    // is then sealed. False leaves no folder behind.
    static bool unpack(const QString &archive, const QString &folder, Kind kind);
    // Any thread. A file of a sealed package, opened with the application key; none when unreadable.
    static std::optional<QByteArray> readSealed(const QString &path);

private:
    QVApp &m_app;
    QStringList m_downloading;
};
