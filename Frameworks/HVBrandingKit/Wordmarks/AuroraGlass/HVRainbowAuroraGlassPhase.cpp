/*
 * Turns uptime readings into a colour angle whose speed follows the configured cycle.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassPhase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

double HVRainbowAuroraGlassPhase::tick(double now, const HVRainbowAuroraGlassConfiguration& configuration)
{
    if (!std::isfinite(now) || !running)
        return phase;
    if (previous) {
        const double elapsed = now - *previous;
        // With a 7 s cycle, a tick after 0.5 s counts as 0.1 s and adds about 0.09 radians.
        const double step = elapsed >= 0 ? std::min(elapsed, maximumStep) : 0;
        constexpr double fullTurn = 2 * std::numbers::pi;
        phase = std::fmod(phase + step * fullTurn / configuration.cycleSeconds, fullTurn);
    }
    // The first tick only records its time.
    previous = now;
    return phase;
}

} // namespace hv
