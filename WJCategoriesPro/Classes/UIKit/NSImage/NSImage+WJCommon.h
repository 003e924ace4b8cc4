// Stretchable images: corners keep their size, edges and centre stretch.
#pragma once

#include <QImage>
#include <QSizeF>

namespace WJ {

// Any thread: images are plain values.

struct EdgeInsets
{
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

/// A new image of the target size drawn from nine slices of the source: the four corners at
/// their size, the four edges stretched along their edge, the centre stretched both ways.
QImage wj_stretchableImageWithSize(const QImage &image, const QSizeF &size, const EdgeInsets &insets);

/// A new image of width left + middle + right and the source's height: the left and right caps
/// copied, the source between them stretched to the middle width.
QImage wj_stretchableImageWithLeftCapWidth(const QImage &image, float leftCapWidth, float middleWidth,
                                           float rightCapWidth);

} // namespace WJ
