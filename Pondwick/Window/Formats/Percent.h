#pragma once

namespace Pondwick {

// A progress fraction (0 to 1) as a whole percent. The fraction is read as the decimal it was
// meant to be: 0.29 is 29 percent, although 0.29 × 100 in binary lies just below 29.
struct Percent {
    // Drops the fractional part: 0.426 gives 42, 0.999 gives 99.
    static int truncated(double fraction);
    // Nearest whole percent, halves away from zero: 0.125 gives 13.
    static int rounded(double fraction);
};

} // namespace Pondwick
