#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// The water's seeded generator: a 64-bit linear congruential step whose top
// 24 bits give uniform draws. The schedule and the mouse-drop gate each keep
// their own state and draw through these functions.
namespace HVWaterRandom {

// state ← state × 0x5851f42d4c957f2d + 0x14057b7ef767814f (mod 2^64).
HV_EXPORT void step(std::uint64_t& state);
// One step, then the top 24 bits over 16777215: a float in [0, 1].
HV_EXPORT float uniform(std::uint64_t& state);
// A pause between two bounds in seconds (order free; negative, infinite or
// NaN bounds count as 0), with one uniform draw.
HV_EXPORT double delay(std::uint64_t& state, double minimum, double maximum);
// A whole number between two bounds (order free), with one uniform draw. The
// span is counted in unsigned 64-bit, so any two bounds work.
HV_EXPORT std::int64_t integer(std::uint64_t& state, std::int64_t minimum, std::int64_t maximum);

} // namespace HVWaterRandom

} // namespace hv
