// Wall-clock time of a measured part, in seconds.
#pragma once

#include <chrono>

namespace CorvaloBench {

inline std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

inline double secondsSince(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(now() - since).count();
}

} // namespace CorvaloBench
