/*
 * Names chat pictures and encodes them. A key is built from an extension, a time and random
 * characters, and imageAddress turns a key into an address only after isStorageKey has accepted
 * it.
 */
#include "Corvalo/Classroom/Chat/QVChatImages.h"

#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <QBuffer>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace QVChatImages {

namespace {

bool isKeyCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'_' || c == u'-' || c == u'/';
}

} // namespace

bool isStorageKey(const QString &key)
{
    if (key.isEmpty() || key.startsWith(u'/') || !std::all_of(key.begin(), key.end(), isKeyCharacter))
        return false;
    // An empty part means a doubled or trailing slash, so "Chat//a.png" and "Chat/" are refused,
    // as is "Chat/../a.png". Two dots inside a longer name, as in "a..b", pass.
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
    // For "png", 1000 and "ab12" this gives "Chat/OSX_ab12_1000.png".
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

QByteArray encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save returns nothing rather than a partly written buffer, and sendImageWithData
    // refuses empty bytes.
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace QVChatImages
