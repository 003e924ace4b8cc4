// Colours from integers. Any thread.
#pragma once

#include <QColor>

#include <cstdint>

namespace QVSnip {

/// The opaque colour of 0xRRGGBB; bits above the lowest 24 are ignored.
QColor colorFromInt(std::int32_t value);

} // namespace QVSnip
