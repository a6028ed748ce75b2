/*
 * Produces a repeatable stream of random numbers from one 64-bit state: next() moves the state on
 * and scrambles it, and the other draws shape that result.
 */
#include "HVCoreScreenSaver/Runtime/HVRandom.h"

#include <algorithm>

namespace hv {

std::uint64_t HVRandom::next()
{
    state += 0x9E3779B97F4A7C15ull;
    return mix(state);
}

std::uint64_t HVRandom::mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double HVRandom::unit()
{
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::uint64_t HVRandom::integer(std::int64_t n)
{
    // For n of 0 or below the bound is 1 and the result 0, yet the draw still uses up a step.
    auto bound = static_cast<std::uint64_t>(std::max<std::int64_t>(n, 1));
    return next() % bound;
}

double HVRandom::between(double a, double b)
{
    double step = unit() * (b - a);
    return a + step;
}

} // namespace hv
