// Chat pictures: their storage keys and addresses, and their encoding. They come from peers and files
// of any size: QVPictureDecoder reads them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace QVChatImages {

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

// PNG bytes of the image, the encoding the sending side uses for pictures it is handed.
QByteArray encode(const QImage &image);

} // namespace QVChatImages
