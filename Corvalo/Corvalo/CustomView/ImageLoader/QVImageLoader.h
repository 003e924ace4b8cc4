// The image loader: fetches image bytes from an address and keeps them in a disk cache keyed by the
// address text, in a folder of the caches whose name contains "Cache" (the caches clean-up keeps it).
// Its downloads trust what the client's other requests trust (QVNetwork::sslConfiguration).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Main thread.
class QVImageLoader : public QObject
{
    Q_OBJECT

public:
    // The loader of the process, caching in "QVImageCache" of the application's caches folder.
    static QVImageLoader &sharedLoader();

    explicit QVImageLoader(const QString &cacheFolder, QObject *parent = nullptr);
    ~QVImageLoader() override;

    QString cacheFolder() const { return m_cacheFolder; }

    // The cached bytes of that address, or nothing when they were never stored or have been evicted.
    std::optional<QByteArray> cachedData(const QString &address) const;
    void storeData(const QString &address, const QByteArray &bytes);
    void removeCachedData(const QString &address);

    // Calls back on the main thread with the bytes (from the cache when they are there), or with
    // nothing when the download fails or the address is empty (no request then). Nothing is called
    // once the context is gone.
    using Completion = std::function<void(const std::optional<QByteArray> &bytes)>;
    void loadData(const QUrl &url, QObject *context, Completion completion);

private:
    QString cachePath(const QString &address) const;

    QString m_cacheFolder;
    QNetworkAccessManager *m_network;
};
