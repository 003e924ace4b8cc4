// The format of image bytes, told from their first bytes rather than from a name.
#pragma once

#include <QByteArray>
#include <QString>

enum class QVImageFormat { Unknown, PNG, JPEG, GIF, TIFF, WebP, HEIC, HEIF };

// Any thread.
QVImageFormat qvImageFormatOfData(const QByteArray &bytes);

// The file extension for saving bytes of that format: PNG and unknown formats give "png".
QString qvImageFileExtension(QVImageFormat format);
