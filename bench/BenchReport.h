#pragma once

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

// What every benchmark measures and prints the same way: the clock, one frame, medians of pairs
// measured side by side, and a plain reading of a ratio of Pondwick's cost to its counterpart's.
namespace Pondwick::Bench {

// One frame at 60 Hz, in milliseconds: what a wait meant to fit in a frame is held against.
inline constexpr double frameMs = 1000.0 / 60;

// Now, by the monotonic clock, which every program of the benchmarks reads alike.
inline long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A plain reading of Pondwick's cost ÷ its counterpart's (time, memory, requests): "no slower than
// curl", "within 10 % of curl", "25 % slower than curl: more than 10 %". More than 10 % above the
// counterpart is a finding to explain.
inline std::string verdict(double ratio, const std::string &counterpart, const std::string &more = "slower")
{
    char text[200];
    if (ratio <= 1.0)
        std::snprintf(text, sizeof text, "no %s than %s", more.c_str(), counterpart.c_str());
    else if (ratio <= 1.10)
        std::snprintf(text, sizeof text, "within 10 %% of %s", counterpart.c_str());
    else
        std::snprintf(text, sizeof text, "%.0f %% %s than %s: more than 10 %%", (ratio - 1) * 100, more.c_str(),
                      counterpart.c_str());
    return text;
}

} // namespace Pondwick::Bench
