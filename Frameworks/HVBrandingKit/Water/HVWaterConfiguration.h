#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterColorRamp.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterDropFrequency.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// Everything that describes one water surface. Values are stored as given;
// each is made safe where it is used. Default-made, it is the water view's
// default: the Pebblerun values with the classic purple ramp.
struct HV_EXPORT HVWaterConfiguration {
    double framesPerSecond = 60;
    double simulationScale = 1; // simulation cells per point
    float damping = 0.96875f;
    float dropStrength = 450;
    float mouseDropRadius = 9;
    float randomDropRadius = 6;
    double minMouseMovement = 30; // points
    std::int64_t maxMouseEventsDropped = 15;
    double minimumMouseDropInterval = 0; // seconds
    double maximumMouseDropInterval = 0;
    HVWaterDropFrequency dropFrequency;
    float rippleThreshold = 0.02f;
    float rippleOpacity = 0.45f;
    HVWaterColorRamp colorRamp = HVWaterColorRamp::classicPurple();

    // The preset of the Pebblerun look, made once.
    static const HVWaterConfiguration& pebblerun();

    friend bool operator==(const HVWaterConfiguration&, const HVWaterConfiguration&) = default;
};

} // namespace hv
