/*
 * Serves image bytes from a disk cache and downloads them on a miss. loadData() looks in the cache
 * first; a successful download is stored before it is handed over, so the next request for the
 * same address finds it on disk. Cache files are named by a hash of the address text, which makes
 * two spellings of one address two entries.
 */
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "QVLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QSslConfiguration>

using namespace Qt::StringLiterals;

QVImageLoader &QVImageLoader::sharedLoader()
{
    // Inside the application's caches folder; the clean-up keeps names that contain "Cache". It
    // goes with the application object, before its network machinery does.
    static QPointer<QVImageLoader> loader;
    // The QPointer turns null when the application object deletes the loader, so the next call
    // makes a new one instead of returning a dangling reference.
    if (!loader)
        loader = new QVImageLoader(QVApp::sharedApp().cachesPath() + u"/QVImageCache"_s, qApp);
    return *loader;
}

QVImageLoader::QVImageLoader(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_cacheFolder(cacheFolder), m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed, except from https to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QVImageLoader::~QVImageLoader() = default;

QString QVImageLoader::cachePath(const QString &address) const
{
    // The hash serves only as a file name: 32 hex digits whatever the length of the address, with
    // none of its slashes or other special characters.
    const QByteArray key = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Md5).toHex();
    return m_cacheFolder + u'/' + QString::fromLatin1(key);
}

std::optional<QByteArray> QVImageLoader::cachedData(const QString &address) const
{
    if (address.isEmpty())
        return std::nullopt;
    QFile file(cachePath(address));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void QVImageLoader::storeData(const QString &address, const QByteArray &bytes)
{
    if (address.isEmpty() || !QDir().mkpath(m_cacheFolder))
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed write
    // leaves the earlier entry intact and no half-written picture is read back.
    QSaveFile file(cachePath(address));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        QVLogWarn("image cache write failed: {}", file.errorString());
}

void QVImageLoader::removeCachedData(const QString &address)
{
    QFile::remove(cachePath(address));
}

void QVImageLoader::loadData(const QUrl &url, QObject *context, Completion completion)
{
    const QString address = url.toString();
    QPointer<QObject> guard(context);
    // An empty address is no picture: nothing is asked for and nothing is logged.
    const std::optional<QByteArray> cached = address.isEmpty() ? std::nullopt : cachedData(address);
    if (cached || address.isEmpty()) {
        // Queued, so a cached answer arrives after loadData() has returned and the caller can
        // finish its own set-up first.
        QMetaObject::invokeMethod(
            context,
            [guard, completion, cached] {
                if (guard)
                    completion(cached);
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(QVNetwork::sslConfiguration());
    QNetworkReply *reply = m_network->get(request);
    // The receiver is the loader, not the context: a download whose requester has gone still
    // finishes and fills the cache, and only the completion is skipped.
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, guard, completion] {
        // The reply is still emitting finished() here, so it may only be deleted later.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            QVLogWarn("image download failed: {} {}", address, reply->errorString());
            if (guard)
                completion(std::nullopt);
            return;
        }
        const QByteArray bytes = reply->readAll();
        storeData(address, bytes);
        if (guard)
            completion(bytes);
    });
}
