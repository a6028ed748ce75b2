#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace hv {

// The random source of the about-icon burst and its motions: one value of the
// closed range from `lower` to `upper` (lower never above upper). Recorded or
// seeded sources replay a burst exactly.
using HVAboutRandomSource = std::function<double(double lower, double upper)>;

// One draw kept inside its range whatever the source answers: a value outside
// is limited to the nearer bound and one that is not a number counts as the
// lower bound, so no draw can stall a motion or overflow a conversion.
inline double drawClamped(const HVAboutRandomSource& random, double lower, double upper)
{
    const double value = random ? random(lower, upper) : lower;
    if (std::isnan(value))
        return lower;
    return std::clamp(value, lower, upper);
}

} // namespace hv
