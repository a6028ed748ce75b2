#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Platform/Foundation/Export.h"

#include <optional>

namespace hv {

// The aurora glass's phase angle: each tick of a running record advances it
// by the time since the previous tick, at most 0.1 s worth, so a late or
// stalled timer never jumps the colour and a clock going backwards freezes it.
struct HV_EXPORT HVRainbowAuroraGlassPhase {
    static constexpr double maximumStep = 0.1;

    double phase = 0;               // radians, in [0, 2π) after any advance
    bool running = false;           // whether ticks advance the phase
    std::optional<double> previous; // uptime of the previous tick while running

    // Advances by min(now − previous, 0.1) × 2π / cycleSeconds (nothing for
    // a time before `previous`), wraps at 2π and records `now`. A stopped
    // record, and a `now` that is not finite, change nothing.
    double tick(double now, const HVRainbowAuroraGlassConfiguration& configuration);
};

} // namespace hv
