#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// How the aurora glass tints the ice wordmark: the seconds of one full colour
// cycle and the strength of the colour in percent. Values that are not finite
// take the defaults (7 s, 85 %); finite ones are limited to their ranges.
struct HV_EXPORT HVRainbowAuroraGlassConfiguration {
    struct Range {
        double lowerBound;
        double upperBound;
    };
    static constexpr Range cycleRange { 3, 37 };
    static constexpr Range colorRange { 0, 100 };
    static constexpr double defaultCycleSeconds = 7;
    static constexpr double defaultColorPercent = 85;

    double cycleSeconds = defaultCycleSeconds;
    double colorPercent = defaultColorPercent;

    HVRainbowAuroraGlassConfiguration() = default;
    HVRainbowAuroraGlassConfiguration(double cycleSeconds, double colorPercent);

    friend bool operator==(const HVRainbowAuroraGlassConfiguration&, const HVRainbowAuroraGlassConfiguration&) = default;
};

} // namespace hv
