/*
 * Packs configuration, grid size and drop count into the block the kernels read, bounding the
 * sizes and the count and replacing a damping outside 0...1.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterUniforms.h"

#include <algorithm>
#include <cmath>

namespace hv {

HVWaterUniforms HVWaterUniforms::make(const HVWaterConfiguration& configuration, HVWaterSimulationSize simulationSize, std::int64_t dropCount)
{
    HVWaterUniforms u;
    u.width = std::uint32_t(std::max<std::int32_t>(simulationSize.width, 0));
    u.height = std::uint32_t(std::max<std::int32_t>(simulationSize.height, 0));
    const float damping = configuration.damping;
    u.damping = (std::isfinite(damping) && damping >= 0 && damping <= 1) ? damping : defaultDamping;
    u.rippleOpacity = configuration.rippleOpacity;
    u.rippleThreshold = configuration.rippleThreshold;
    const float strength = std::isnan(configuration.dropStrength) ? 1.0f : configuration.dropStrength;
    // A drop strength of 1 or less, or NaN, gives 1.6; a strength of 2 gives 0.8, so stronger
    // drops get a smaller scale.
    u.heightScale = 1.6f / std::max(strength, 1.0f);
    u.unitScale = 1.0f;
    u.dropCount = std::uint32_t(std::clamp<std::int64_t>(dropCount, 0, UINT32_MAX));
    return u;
}

} // namespace hv
