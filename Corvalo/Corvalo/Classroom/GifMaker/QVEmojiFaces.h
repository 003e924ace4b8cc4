// The drawings of the 25 chat emoji of QVApp's gifList: a face whose eyes, mouth and props say
// its name, moving over the frames of one loop. Main thread (painting with fonts).
#pragma once

#include <QImage>
#include <QString>

namespace QVEmojiFaces {

inline constexpr int kSide = 72;
inline constexpr int kFrames = 12;

// Frame `frame` of 0 .. kFrames - 1; a name without a drawing gives a null image.
QImage drawFrame(const QString &name, int frame);

} // namespace QVEmojiFaces
