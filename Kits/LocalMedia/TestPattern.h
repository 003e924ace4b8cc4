// The synthetic picture that stands in for a camera or a remote user's video.
#pragma once

#include <QImage>
#include <QString>
#include <QVideoFrame>

namespace LocalMedia {

inline constexpr QSize kPatternSize{640, 360};

// Any thread.
// Colour bars, a bar that moves with the frame number and the label in the middle.
QImage testPatternImage(const QString &label, int frameNumber, QSize size = kPatternSize);

// A video frame holding a copy of the image's pixels (32-bit images map without conversion).
QVideoFrame videoFrameFromImage(const QImage &image);

} // namespace LocalMedia
