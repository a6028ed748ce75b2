/*
 * Keeps a configuration built from two numbers within limits the phase can work with, so its
 * division by the cycle never meets zero.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

double limited(double value, HVRainbowAuroraGlassConfiguration::Range range, double fallback)
{
    // NaN would pass through std::clamp unchanged, hence the finite test first: 50 seconds gives
    // 37, NaN gives 7.
    return std::isfinite(value) ? std::clamp(value, range.lowerBound, range.upperBound) : fallback;
}

} // namespace

HVRainbowAuroraGlassConfiguration::HVRainbowAuroraGlassConfiguration(double cycleSeconds, double colorPercent)
    : cycleSeconds(limited(cycleSeconds, cycleRange, defaultCycleSeconds))
    , colorPercent(limited(colorPercent, colorRange, defaultColorPercent))
{
}

} // namespace hv
