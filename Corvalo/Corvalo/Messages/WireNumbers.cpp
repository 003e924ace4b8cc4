/*
 * Turns wire numbers into whole values by checking finiteness and range before the conversion,
 * because casting an out-of-range floating-point value to an integer is undefined in C++.
 */
#include "Corvalo/Messages/WireNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WireNumbers {

std::optional<double> truncatedCoordinate(float value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // As a double the upper bound rounds up to 2^63, so 1e30 comes back as 2^63.
    constexpr double low = double(std::numeric_limits<qint64>::min());
    constexpr double high = double(std::numeric_limits<qint64>::max());
    return std::clamp(std::trunc(double(value)), low, high);
}

qint32 truncatedInt32(double value)
{
    // Infinity is clamped to float's largest value and later saturates, while NaN passes through
    // the clamp and gives 0.
    const float narrowed = float(std::clamp(value, double(std::numeric_limits<float>::lowest()),
                                            double(std::numeric_limits<float>::max())));
    if (!std::isfinite(narrowed))
        return 0;
    const double whole = std::trunc(double(narrowed));
    if (whole <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (whole >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(whole);
}

} // namespace WireNumbers
