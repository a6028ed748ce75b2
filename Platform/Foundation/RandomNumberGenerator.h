#pragma once

#include <cmath>
#include <cstdint>

namespace platform {

// A source of uniformly distributed 64-bit values, passed by reference to code
// that draws random choices so that tests can hand in a seeded one.
class RandomNumberGenerator {
public:
    virtual ~RandomNumberGenerator() = default;
    virtual std::uint64_t next() = 0;
};

// An unbiased integer in 0 ..< upperBound (0 when upperBound is 0), using
// multiply-and-reject so every value has the same chance.
inline std::uint64_t randomBelow(RandomNumberGenerator& generator, std::uint64_t upperBound)
{
    if (upperBound == 0)
        return 0;
    unsigned __int128 product = static_cast<unsigned __int128>(generator.next()) * upperBound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < upperBound) {
        const std::uint64_t threshold = (0 - upperBound) % upperBound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(generator.next()) * upperBound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

// A double uniformly drawn from the closed range lower...upper.
inline double randomInClosedRange(RandomNumberGenerator& generator, double lower, double upper)
{
    const double unit = static_cast<double>(generator.next() >> 11) * 0x1.0p-53;
    const double value = lower + unit * (upper - lower);
    return std::fmin(std::fmax(value, lower), upper);
}

} // namespace platform
