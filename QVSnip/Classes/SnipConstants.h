// The library's exported constants (read-only data, any thread).
#pragma once

#include <cstdint>

namespace QVSnip {

/// Colour of the region's border, as 0xRRGGBB (0x1191FE).
extern const std::int32_t kBORDER_LINE_COLOR;
/// Width of the region's border in points (2.0).
extern const double kBORDER_LINE_WIDTH;
/// Number of resize handles (8).
extern const std::int32_t kDRAG_POINT_NUM;
/// Half the side of a handle square in points (5).
extern const std::int32_t kDRAG_POINT_LEN;
/// The drag code that moves the whole region (8).
extern const long kAdjustKnown;
/// The virtual key code of Esc on the original platform (53). Under X11 the panel tests Qt::Key_Escape.
extern const std::int32_t kKEY_ESC_CODE;

} // namespace QVSnip
