/*
 * Defines the shared constants; including the header is what gives these const objects external
 * linkage.
 */
#include "SnipConstants.h"

namespace QVSnip {

const std::int32_t kBORDER_LINE_COLOR = 0x1191FE;
const double kBORDER_LINE_WIDTH = 2.0;
const std::int32_t kDRAG_POINT_NUM = 8;
const std::int32_t kDRAG_POINT_LEN = 5;
const long kAdjustKnown = 8;
const std::int32_t kKEY_ESC_CODE = 53;

} // namespace QVSnip
