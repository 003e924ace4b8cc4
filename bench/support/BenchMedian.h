// Medians of a run's samples, so that one slow outlier does not move a whole-process ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace CorvaloBench {

inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + samples.size() / 2;
    std::nth_element(samples.begin(), middle, samples.end());
    if (samples.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(samples.begin(), middle)) / 2;
}

// Reports both medians in milliseconds, their ratio under ratioName and the goal it is held to.
inline void reportMedianRatio(benchmark::State &state, const std::vector<double> &baselineSeconds,
                              const std::vector<double> &candidateSeconds, const std::string &ratioName,
                              double goal)
{
    const double bare = median(baselineSeconds);
    const double client = median(candidateSeconds);
    state.counters["bare_ms"] = bare * 1000;
    state.counters["client_ms"] = client * 1000;
    state.counters[ratioName] = client / bare;
    state.counters["goal"] = goal;
}

} // namespace CorvaloBench
