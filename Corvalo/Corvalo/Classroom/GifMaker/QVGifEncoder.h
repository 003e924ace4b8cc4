// A small GIF89a writer for the maker tool: looping animations with one adaptive palette of up to
// 255 colours and one transparent index. Qt reads GIF but does not write it. Any thread.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace QVGifEncoder {

// Frames of one size; pixels at least half opaque are blended over `matte` and kept, the others
// become transparent, so the edges stay smooth on a background of that colour.
QByteArray encode(const QList<QImage> &frames, int delayCentiseconds, const QColor &matte);

} // namespace QVGifEncoder
