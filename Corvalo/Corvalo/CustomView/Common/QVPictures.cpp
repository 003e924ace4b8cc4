/*
 * Resolves a picture name to a resource path and builds a pixmap, icon or movie from it.
 * picturePath() remembers its answers, foundPath() adds the one-time warning, and rendered()
 * decodes for the screen ratio behind QPixmapCache. The remembered paths and reported names are
 * shared by all callers, each set under its own mutex.
 */
#include "Corvalo/CustomView/Common/QVPictures.h"

#include "QVLog.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMovie>
#include <QMutex>
#include <QPixmapCache>
#include <QSet>

using namespace Qt::StringLiterals;

namespace QVControl {

namespace {

// The resource path of a name, or empty text; looked up once per name.
QString picturePath(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QString> paths;
    const QMutexLocker lock(&mutex);
    if (const auto found = paths.constFind(name); found != paths.constEnd())
        return *found;
    QString path;
    if (!name.isEmpty() && !name.contains(u".."_s)) {
        // The order decides between pictures of the same name: an SVG wins over a PNG, and a PNG
        // over a GIF.
        for (const QString &suffix : {u".svg"_s, u".png"_s, u".gif"_s}) {
            const QString candidate = u":/images/"_s + name + suffix;
            if (QFile::exists(candidate)) {
                path = candidate;
                break;
            }
        }
    }
    // Misses are stored too, as an empty path, so a resource registered after the first lookup of
    // its name stays unfound.
    paths.insert(name, path);
    return path;
}

QString foundPath(const QString &name)
{
    const QString path = picturePath(name);
    if (path.isEmpty() && !name.isEmpty()) {
        static QMutex mutex;
        static QSet<QString> reported;
        const QMutexLocker lock(&mutex);
        if (!reported.contains(name)) {
            reported.insert(name);
            QVLogWarn("picture not found: {}", name);
        }
    }
    return path;
}

qreal screenRatio()
{
    // Qt answers with the highest ratio among the screens; without an application object there is
    // none to ask.
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// An empty size asks for the picture's own size.
QPixmap rendered(const QString &name, const QSize &size)
{
    const QString path = foundPath(name);
    if (path.isEmpty())
        return {};
    const qreal ratio = screenRatio();
    // The ratio belongs to the key because the same logical size needs other pixels on another
    // screen. A request for the picture's own size carries QSize() and so reads "-1x-1".
    const QString key = u"QVPictures/%1/%2x%3@%4"_s.arg(name).arg(size.width()).arg(size.height()).arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImageReader reader(path);
    // A 200x100 picture asked for at 50x50 becomes 50x25 here; at ratio 2 it is read as 100x50
    // pixels, which measure 50x25 again once the ratio is set on the pixmap. If the reader can't
    // tell a size, the requested one is used without keeping proportions.
    QSize logical = reader.size();
    if (size.isValid() && !size.isEmpty())
        logical = logical.isValid() ? logical.scaled(size, Qt::KeepAspectRatio) : size;
    if (logical.isValid())
        reader.setScaledSize(logical * ratio);
    const QImage image = reader.read();
    if (image.isNull()) {
        QVLogWarn("picture not readable: {} {}", name, reader.errorString());
        return {};
    }
    pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap imageNamed(const QString &name)
{
    return rendered(name, QSize());
}

QPixmap imageNamed(const QString &name, const QSize &size)
{
    return rendered(name, size);
}

QIcon iconNamed(const QString &name)
{
    const QPixmap pixmap = imageNamed(name);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QMovie *movieNamed(const QString &name, QObject *parent)
{
    const QString path = foundPath(name);
    if (!path.isEmpty() && !path.endsWith(u".gif"_s))
        QVLogWarn("picture not an animation: {}", name);
    // The movie is created even without a GIF, so the caller gets an object in every case; only a
    // ".gif" path is ever set on it.
    auto *movie = new QMovie(parent);
    movie->setCacheMode(QMovie::CacheAll);
    if (path.endsWith(u".gif"_s))
        movie->setFileName(path);
    return movie;
}

bool hasImageNamed(const QString &name)
{
    return !picturePath(name).isEmpty();
}

} // namespace QVControl
