/*
 * Advances a 64-bit state owned by the caller and turns it into floats, pauses and whole numbers.
 * Both delay and integer draw through uniform exactly once, so the bounds passed never change how
 * far a seed's sequence has moved.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterRandom.h"

#include <algorithm>
#include <cmath>

namespace hv::HVWaterRandom {

void step(std::uint64_t& state)
{
    state = state * 0x5851f42d4c957f2dull + 0x14057b7ef767814full;
}

float uniform(std::uint64_t& state)
{
    step(state);
    return float(state >> 40) / 16777215.0f;
}

double delay(std::uint64_t& state, double minimum, double maximum)
{
    double lo = minimum;
    double hi = maximum;
    if (std::isnan(minimum) || std::isnan(maximum))
        hi = lo = minimum;
    else if (hi < lo)
        std::swap(lo, hi);
    if (!std::isfinite(lo) || lo < 0)
        lo = 0;
    if (!std::isfinite(hi) || hi < 0)
        hi = 0;
    const double u = uniform(state);
    return lo + u * std::max(hi - lo, 0.0);
}

std::int64_t integer(std::uint64_t& state, std::int64_t minimum, std::int64_t maximum)
{
    const std::int64_t lo = std::min(minimum, maximum);
    const std::int64_t hi = std::max(minimum, maximum);
    const std::uint64_t span = std::uint64_t(hi) - std::uint64_t(lo); // exact: hi ≥ lo
    const float u = uniform(state);
    // floor(u × (span + 1)) in 32-bit floats, kept within the span before
    // it becomes an integer.
    const float x = std::floor(u * (float(span) + 1.0f));
    // For bounds 3 and 5 the span is 2: u = 1 gives x = 3, which is cut to 2, so the result is 5.
    // The test also keeps floats at or above the span out of the integer conversion.
    const std::uint64_t offset = !(x < float(span)) ? span : std::uint64_t(std::max(x, 0.0f));
    return std::int64_t(std::uint64_t(lo) + std::min(span, offset));
}

} // namespace hv::HVWaterRandom
