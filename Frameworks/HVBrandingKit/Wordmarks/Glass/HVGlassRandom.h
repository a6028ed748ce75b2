#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <string_view>

namespace hv {

// A repeatable random source seeded from a text, so the same wordmark always
// gets the same bubbles: 32-bit FNV-1a of the seed's UTF-8 bytes, then
// Mulberry32 draws.
struct HV_EXPORT HVGlassRandom {
    std::uint32_t state = 2166136261u;

    explicit HVGlassRandom(std::string_view seed);

    // The next value in [0, 1).
    double next();
};

} // namespace hv
