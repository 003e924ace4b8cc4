// Decoding of pictures that come from outside the client (members' chat pictures, avatars), with
// hard bounds, since the bytes come from peers and files of any size. Only the raster formats the
// sending side names (PNG, JPEG, GIF, TIFF) are read, each by its own reader: a vector picture costs
// its drawing, not its size. An animated GIF keeps its frames within a bound on their count and on
// their decoded bytes; beyond it, it shows as its first frame.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <functional>
#include <optional>

class QObject;
class QThreadPool;

// A decoded picture: one frame for a still picture, several for an animation.
struct QVDecodedPicture
{
    QList<QImage> frames;
    // How long each frame shows, in milliseconds.
    QList<int> delays;
    // How often the animation plays again after its first run; -1 for ever.
    int loopCount = 0;

    bool isNull() const { return frames.isEmpty(); }
    bool isAnimated() const { return frames.size() > 1; }
    QImage firstFrame() const { return frames.isEmpty() ? QImage() : frames.first(); }
};

namespace QVPictureDecoder {

// Pictures beyond these are refused before decoding; the side and pixel bounds hold for each frame.
inline constexpr qsizetype kMaxBytes = 20 * 1024 * 1024;
inline constexpr int kMaxSide = 8192;
inline constexpr qint64 kMaxPixels = 6000LL * 6000LL;
// An animation beyond these shows as its first frame.
inline constexpr int kMaxFrames = 300;
inline constexpr qint64 kMaxAnimationBytes = 64LL * 1024 * 1024;
// Shorter frame delays (0 included) show for kDefaultDelay, as browsers do, so that no file makes a
// view repaint without pause.
inline constexpr int kShortestDelay = 10;
inline constexpr int kDefaultDelay = 100;

// Any thread.
// The picture's size from its header, without decoding it; nothing for bytes that hold no picture
// of those formats or one beyond the bounds.
std::optional<QSize> pictureSize(const QByteArray &bytes);
// The first picture of the bytes; a null image for no picture of those formats or one beyond the
// bounds.
QImage decode(const QByteArray &bytes);
// Every frame of an animated GIF within the bounds; the first picture alone for other formats and
// for animations beyond the bounds; nothing where decode() gives nothing.
QVDecodedPicture decodeAnimation(const QByteArray &bytes);

// Main thread. The queue that decodes these pictures: two workers of its own, so that a burst of
// large pictures never holds the global queue, whose workers the raster painter borrows on the main
// thread. It goes with the application object.
QThreadPool &decodingQueue();
// Main thread. Decode on that queue and hand the result to `done` on the main thread, unless the
// context is gone by then.
void decodeLater(const QByteArray &bytes, QObject *context, std::function<void(const QImage &)> done);
void decodeAnimationLater(const QByteArray &bytes, QObject *context,
                          std::function<void(const QVDecodedPicture &)> done);

} // namespace QVPictureDecoder
