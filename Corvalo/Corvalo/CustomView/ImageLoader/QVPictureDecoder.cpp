/*
 * Decodes image bytes under limits on file size, dimensions and memory. pictureSize() is the gate:
 * decode() and the GIF path of decodeAnimation() go through it before any pixels are read, each
 * then using a fresh reader. The two later-functions run the same decoders on decodingQueue() and
 * post the result to the main thread. WebP, HEIC and HEIF are recognised by the format check but
 * get no reader here, so they come back empty.
 */
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"

#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QtEndian>
#include <QThreadPool>

namespace QVPictureDecoder {

namespace {

// The reader for the format the bytes start with; none for the formats never read.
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
    // The product is taken in 64 bits. The side limit alone isn't enough: 8192x8192 passes it but
    // has 67,108,864 pixels, above the 36,000,000 allowed.
    return size.isValid() && !size.isEmpty() && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

// A reader of the bytes' own format only, whose allocations stay within one picture of the bounds:
// a header may lie about the size.
void prepare(QImageReader &reader, QBuffer &buffer, const QByteArray &bytes)
{
    buffer.setData(bytes);
    reader.setDevice(&buffer);
    reader.setFormat(readerFormat(bytes));
    reader.setDecideFormatFromContent(false);
    // At 4 bytes a pixel, 36,000,000 pixels take 144,000,000 bytes, which divides down to 137 MiB;
    // the added 1 makes up for the remainder.
    reader.setAllocationLimit(int(kMaxPixels * 4 / (1024 * 1024)) + 1);
}

// A GIF's reader tells the size of its first frame; every frame is drawn on the screen its header
// declares.
QSize declaredSize(QImageReader &reader, const QByteArray &bytes)
{
    if (qvImageFormatOfData(bytes) != QVImageFormat::GIF)
        return reader.size();
    // Width and height are two little-endian 16-bit numbers at offsets 6 and 8, so 10 bytes are
    // needed. The bytes 40 01 in hex read as 320.
    if (bytes.size() < 10)
        return {};
    return {qFromLittleEndian<quint16>(bytes.constData() + 6),
            qFromLittleEndian<quint16>(bytes.constData() + 8)};
}

int shownDelay(int delay)
{
    // The limit itself counts as too short: 0 and 10 become 100, while 11 stays 11.
    return delay <= kShortestDelay ? kDefaultDelay : delay;
}

template<typename Result>
void later(std::function<Result()> work, QObject *context, std::function<void(const Result &)> done)
{
    decodingQueue().start(
        [work = std::move(work), context = QPointer<QObject>(context), done = std::move(done)] {
            // work() runs while the inner lambda is being built, so on the worker; only its result
            // travels to the main thread. The call is posted to qApp because the context may be
            // gone by then, and it is checked just before done runs.
            QMetaObject::invokeMethod(
                qApp,
                [result = work(), context, done] {
                    if (context)
                        done(result);
                },
                Qt::QueuedConnection);
        });
}

} // namespace

std::optional<QSize> pictureSize(const QByteArray &bytes)
{
    if (readerFormat(bytes).isEmpty() || bytes.size() > kMaxBytes)
        return std::nullopt;
    // Declared before the reader, which keeps a pointer to it and so has to be destroyed first.
    QBuffer buffer;
    QImageReader reader;
    prepare(reader, buffer, bytes);
    const QSize size = declaredSize(reader, bytes);
    if (!withinBounds(size))
        return std::nullopt;
    return size;
}

QImage decode(const QByteArray &bytes)
{
    if (!pictureSize(bytes))
        return {};
    QBuffer buffer;
    QImageReader reader;
    prepare(reader, buffer, bytes);
    return reader.read();
}

QVDecodedPicture decodeAnimation(const QByteArray &bytes)
{
    if (qvImageFormatOfData(bytes) != QVImageFormat::GIF) {
        const QImage still = decode(bytes);
        // A still picture becomes one frame with delay 0, which isAnimated() reports as false.
        return still.isNull() ? QVDecodedPicture() : QVDecodedPicture{{still}, {0}, 0};
    }
    if (!pictureSize(bytes))
        return {};
    QBuffer buffer;
    QImageReader reader;
    prepare(reader, buffer, bytes);
    QVDecodedPicture picture;
    qint64 decodedBytes = 0;
    // One frame past the count bound tells that the animation goes beyond it.
    while (picture.frames.size() <= kMaxFrames && decodedBytes <= kMaxAnimationBytes) {
        const QImage frame = reader.read();
        // A null frame marks the end of the data or a damaged frame; in both cases the frames read
        // so far are kept.
        if (frame.isNull() || !withinBounds(frame.size()))
            break;
        decodedBytes += frame.sizeInBytes();
        picture.frames.append(frame);
        // Asked after read(), this is the time the frame just read stays on screen.
        picture.delays.append(shownDelay(reader.nextImageDelay()));
    }
    if (picture.frames.isEmpty())
        return {};
    picture.loopCount = reader.loopCount();
    // A file of exactly 300 frames ends the loop with a null read and is kept whole; a 301st frame
    // trips the limit. For 1000x1000 frames at 4 bytes a pixel, the 17th brings the total to
    // 68,000,000 bytes, past the 67,108,864 allowed.
    if (picture.frames.size() > kMaxFrames || decodedBytes > kMaxAnimationBytes) {
        picture.frames.resize(1);
        picture.delays = {0};
        picture.loopCount = 0;
    }
    return picture;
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
    // The lambda holds its own QByteArray, so the data outlives the caller's variable until the
    // worker is done.
    later<QImage>([bytes] { return decode(bytes); }, context, std::move(done));
}

void decodeAnimationLater(const QByteArray &bytes, QObject *context,
                          std::function<void(const QVDecodedPicture &)> done)
{
    later<QVDecodedPicture>([bytes] { return decodeAnimation(bytes); }, context, std::move(done));
}

} // namespace QVPictureDecoder
