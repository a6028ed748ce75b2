#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterColorStop.h"
#include "Platform/Foundation/Export.h"

#include <vector>

namespace hv {

// Colours of the water along 0...1, as stops. The ramp may hold any stops;
// rendering goes through its normalization. A plain value.
struct HV_EXPORT HVWaterColorRamp {
    // Kept as given; the constructor sorts them by location (stable).
    std::vector<HVWaterColorStop> stops;

    HVWaterColorRamp() = default;
    explicit HVWaterColorRamp(std::vector<HVWaterColorStop> stops);

    static const HVWaterColorRamp& classicPurple();
    static const HVWaterColorRamp& pebblerunPurple();
    static const HVWaterColorRamp& towerstackRainbow();
    static const HVWaterColorRamp& vividRainbow();
    static const HVWaterColorRamp& oilslickRainbow();

    // The stops made valid for rendering: at least two, the first at 0, the
    // last at 1, locations strictly ascending, every value finite in 0...1.
    std::vector<HVWaterColorStop> normalizedStopsForRendering() const;
    // `entryCount` colours sampled evenly along the normalized ramp (one
    // when the count is below 2).
    std::vector<HVWaterColor> sampledColors(long long entryCount) const;

    // Stored stops compared one by one.
    friend bool operator==(const HVWaterColorRamp&, const HVWaterColorRamp&) = default;
};

} // namespace hv
