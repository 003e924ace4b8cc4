#include "Corvalo/Classroom/Chat/QVChatImages.h"

#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace QVChatImages {

namespace {

bool isKeyCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'_' || c == u'-' || c == u'/';
}

// The reader for the format the bytes start with; none for the formats a chat picture never has.
QByteArray readerFormat(const QByteArray &bytes)
{
    switch (qvImageFormatOfData(bytes)) {
    case QVImageFormat::PNG:
        return "png";
    case QVImageFormat::JPEG:
        return "jpeg";
    case QVImageFormat::GIF:
        return "gif";
    case QVImageFormat::TIFF:
        return "tiff";
    default:
        return {};
    }
}

bool withinBounds(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

} // namespace

bool isStorageKey(const QString &key)
{
    if (key.isEmpty() || key.startsWith(u'/') || !std::all_of(key.begin(), key.end(), isKeyCharacter))
        return false;
    const QStringList parts = key.split(u'/');
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString &part) { return part.isEmpty() || part == u".."_s; });
}

QString imageAddress(const QString &fileSite, const QString &key)
{
    return isStorageKey(key) ? fileSite + u'/' + key : QString();
}

QString makeStorageKey(const QString &extension, qint64 milliseconds, const QString &random)
{
    return u"Chat/OSX_%1_%2.%3"_s.arg(random).arg(milliseconds).arg(extension);
}

QString makeStorageKey(const QString &extension)
{
    return makeStorageKey(extension, QDateTime::currentMSecsSinceEpoch(), WJ::wj_getRandomString());
}

QString extensionOfData(const QByteArray &bytes)
{
    switch (qvImageFormatOfData(bytes)) {
    case QVImageFormat::JPEG:
        return u"jpg"_s;
    case QVImageFormat::GIF:
        return u"gif"_s;
    case QVImageFormat::TIFF:
        return u"tiff"_s;
    default:
        return u"png"_s;
    }
}

std::optional<QSize> pictureSize(const QByteArray &bytes)
{
    const QByteArray format = readerFormat(bytes);
    if (format.isEmpty() || bytes.size() > kMaxBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!withinBounds(size))
        return std::nullopt;
    return size;
}

QImage decode(const QByteArray &bytes)
{
    if (!pictureSize(bytes))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, readerFormat(bytes));
    reader.setDecideFormatFromContent(false);
    // The header may lie about the size; the reader's own limit stops the allocation then.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
    return reader.read();
}

QThreadPool &decodingQueue()
{
    static QPointer<QThreadPool> queue;
    if (!queue) {
        queue = new QThreadPool(qApp);
        queue->setMaxThreadCount(2);
    }
    return *queue;
}

void decodeLater(const QByteArray &bytes, QObject *context, std::function<void(const QImage &)> done)
{
    decodingQueue().start([bytes, context = QPointer<QObject>(context), done = std::move(done)] {
        QMetaObject::invokeMethod(
            qApp,
            [image = decode(bytes), context, done] {
                if (context)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

QByteArray encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace QVChatImages
