// Chat pictures: their storage keys and addresses, and decoding with hard bounds, since the bytes
// come from peers and files of any size. Only the raster formats the sending side names (PNG, JPEG,
// GIF, TIFF) are read, each by its own reader: a vector picture costs its drawing, not its size.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QThreadPool;

namespace QVChatImages {

// Pictures beyond these are refused before decoding.
inline constexpr qsizetype kMaxBytes = 20 * 1024 * 1024;
inline constexpr int kMaxSide = 8192;
inline constexpr qint64 kMaxPixels = 6000LL * 6000LL;

// Any thread.
// A key the client builds addresses from: relative ("Chat/OSX_..."), no scheme, no ".." part, no
// leading "/", only letters, digits and "._-/".
bool isStorageKey(const QString &key);
// The public address of uploaded files, "/" and the key; empty for a key that isStorageKey refuses.
QString imageAddress(const QString &fileSite, const QString &key);
// "Chat/OSX_<4 random characters>_<milliseconds>.<extension>".
QString makeStorageKey(const QString &extension, qint64 milliseconds, const QString &random);
// The same with the secure random characters and the current time.
QString makeStorageKey(const QString &extension);
// "jpg" for JPEG, "gif", "tiff", any other "png", told from the bytes.
QString extensionOfData(const QByteArray &bytes);

// The picture's size from its header, without decoding it; nothing for bytes that hold no picture
// of those formats or one beyond the bounds.
std::optional<QSize> pictureSize(const QByteArray &bytes);
// The first picture of the bytes; a null image for no picture of those formats or one beyond the
// bounds.
QImage decode(const QByteArray &bytes);
// PNG bytes of the image, the encoding the sending side uses for pictures it is handed.
QByteArray encode(const QImage &image);

// Main thread. The queue that decodes chat pictures: two workers of its own, so that a burst of large
// pictures never holds the global queue, whose workers the raster painter borrows on the main thread.
// It goes with the application object.
QThreadPool &decodingQueue();
// Main thread. Decodes on that queue and hands the picture to `done` on the main thread, unless the
// context is gone by then.
void decodeLater(const QByteArray &bytes, QObject *context, std::function<void(const QImage &)> done);

} // namespace QVChatImages
