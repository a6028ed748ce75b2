/*
 * Hashes a seed text into a 32-bit state and draws fractions from it.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassRandom.h"

namespace hv {

HVGlassRandom::HVGlassRandom(std::string_view seed)
{
    for (unsigned char byte : seed) {
        state ^= byte;
        state *= 16777619u;
    }
}

double HVGlassRandom::next()
{
    state += 1831565813u;
    std::uint32_t z = state;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    const std::uint32_t output = z ^ (z >> 14);
    // The largest output, 4294967295, divided by 2^32 still stays below 1.
    return static_cast<double>(output) / 4294967296.0;
}

} // namespace hv
