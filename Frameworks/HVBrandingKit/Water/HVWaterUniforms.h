#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSimulationSize.h"

#include <cstdint>

namespace hv {

// What every kernel but the clear kernel reads (32 bytes, this order).
struct HVWaterUniforms {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float damping = 0;
    float rippleOpacity = 0;
    float rippleThreshold = 0;
    float heightScale = 0;
    float unitScale = 1;
    std::uint32_t dropCount = 0;

    // A damping that is not finite or lies outside 0...1 would make the wave
    // grow without bound; such a value takes the default instead.
    static constexpr float defaultDamping = 0.96875f;

    static HVWaterUniforms make(const HVWaterConfiguration& configuration, HVWaterSimulationSize simulationSize, std::int64_t dropCount);
};
static_assert(sizeof(HVWaterUniforms) == 32);

} // namespace hv
