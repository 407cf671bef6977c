#include "Window/Formats/Percent.h"

#include <algorithm>
#include <cmath>

namespace Pondwick {

namespace {

// The percent in millionths, rounded to the nearest: far finer than any fraction a transfer
// reports, far coarser than the binary error of the product.
long long millionths(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return std::llround(std::clamp(fraction, 0.0, 1.0) * 1e8);
}

constexpr long long million = 1'000'000;

} // namespace

int Percent::truncated(double fraction)
{
    return int(millionths(fraction) / million);
}

int Percent::rounded(double fraction)
{
    return int((millionths(fraction) + million / 2) / million);
}

} // namespace Pondwick
