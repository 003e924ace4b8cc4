/*
 * Draws text as a square black-and-white QR image that fits the given width and height. Each pixel
 * is mapped back to the module it falls in, so the scale need not be a whole number. Empty text, a
 * size of zero or less, or a failed encoding gives a null image.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <qrencode.h>

#include <cmath>
#include <memory>

QImage QVApp::createQRImageForString(const QString &text, qreal width, qreal height)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || width <= 0 || height <= 0)
        return {};
    // Version 0 lets libqrencode choose the symbol size from the data. The unique_ptr frees the
    // code on every return below.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    // The tighter dimension decides: 25 modules in 100 by 80 give a scale of 3.2 and a side of 80.
    const double scale = std::min(width / modules, height / modules);
    const int side = int(modules * scale);
    if (side <= 0)
        return {};
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // At scale 3.2, pixel 79 falls in module 24, the last of 25. The cap keeps rounding from
        // stepping past it.
        const int row = std::min(modules - 1, int(y / scale));
        for (int x = 0; x < side; ++x) {
            const int column = std::min(modules - 1, int(x / scale));
            // Bit 0 of each module is its colour: 1 dark.
            const bool dark = code->data[row * modules + column] & 1;
            line[x] = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return image;
}
