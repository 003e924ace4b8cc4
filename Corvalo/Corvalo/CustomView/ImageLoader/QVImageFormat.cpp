/*
 * Recognises an image format by comparing the leading bytes with known signatures, and maps a
 * format to a file extension. Only the signature is checked, so a recognised format doesn't mean
 * that the rest of the data can be decoded.
 */
#include "Corvalo/CustomView/ImageLoader/QVImageFormat.h"

using namespace Qt::StringLiterals;

namespace {

bool startsWith(const QByteArray &bytes, QByteArrayView prefix)
{
    return bytes.startsWith(prefix);
}

// ISO base media files ("....ftyp<brand>") carry HEIC and HEIF pictures.
QVImageFormat formatOfFtypBrand(QByteArrayView brand)
{
    // Brands are compared exactly, all four bytes; a file with any other brand, such as "avif",
    // stays Unknown.
    static const QByteArrayView heicBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis"};
    static const QByteArrayView heifBrands[] = {"mif1", "msf1"};
    for (const auto candidate : heicBrands) {
        if (brand == candidate)
            return QVImageFormat::HEIC;
    }
    for (const auto candidate : heifBrands) {
        if (brand == candidate)
            return QVImageFormat::HEIF;
    }
    return QVImageFormat::Unknown;
}

} // namespace

QVImageFormat qvImageFormatOfData(const QByteArray &bytes)
{
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return QVImageFormat::JPEG;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return QVImageFormat::PNG;
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return QVImageFormat::GIF;
    // These signatures contain a zero byte, at which a view made from the bare literal would end:
    // "MM\0*" would match on "MM" alone. The explicit length keeps all four bytes.
    if (startsWith(bytes, QByteArrayView("II*\0", 4)) || startsWith(bytes, QByteArrayView("MM\0*", 4)))
        return QVImageFormat::TIFF;
    // RIFF is a general container, so the type at bytes 8 to 11 must match as well. The size check
    // comes first because sliced() requires the range to exist.
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && QByteArrayView(bytes).sliced(8, 4) == "WEBP")
        return QVImageFormat::WebP;
    // Bytes 0 to 3 hold the box length and are ignored; the brand follows "ftyp" at byte 8.
    if (bytes.size() >= 12 && QByteArrayView(bytes).sliced(4, 4) == "ftyp")
        return formatOfFtypBrand(QByteArrayView(bytes).sliced(8, 4));
    return QVImageFormat::Unknown;
}

QString qvImageFileExtension(QVImageFormat format)
{
    switch (format) {
    case QVImageFormat::JPEG:
        return u"jpg"_s;
    case QVImageFormat::GIF:
        return u"gif"_s;
    case QVImageFormat::TIFF:
        return u"tiff"_s;
    case QVImageFormat::WebP:
        return u"webp"_s;
    case QVImageFormat::HEIC:
        return u"heic"_s;
    case QVImageFormat::HEIF:
        return u"heif"_s;
    case QVImageFormat::PNG:
    case QVImageFormat::Unknown:
        break;
    }
    return u"png"_s;
}
