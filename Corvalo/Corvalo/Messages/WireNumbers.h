// Conversions of whiteboard wire numbers that never overflow: out-of-range values saturate.
#pragma once

#include <QtGlobal>

#include <optional>

namespace WireNumbers {

// A coordinate truncated toward zero, or nothing when it is not finite.
std::optional<double> truncatedCoordinate(float value);
// Narrowed to a 32-bit float, then truncated toward zero into int32; not finite gives 0.
qint32 truncatedInt32(double value);

} // namespace WireNumbers
