/*
 * Splits an integer into colour channels: 0x1191FE gives 17, 145, 254.
 */
#include "NSColor+Helper.h"

namespace QVSnip {

QColor colorFromInt(std::int32_t value)
{
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 255);
}

} // namespace QVSnip
