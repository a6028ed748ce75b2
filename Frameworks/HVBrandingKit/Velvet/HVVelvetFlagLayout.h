#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <array>

namespace hv {

// The rainbow flag of the velvet backdrops: six upright stripes, left to
// right, in a rectangle three units wide and five high.
struct HV_EXPORT HVVelvetFlagLayout {
    HVVelvetFlagLayout() = delete;

    static const std::array<HVRainbowGlassFinish, 6>& stripes();
    // The largest 3:5 portrait size inside `size`; 0 by 0 unless both sides
    // are finite and positive.
    static platform::Size size(platform::Size in);
};

} // namespace hv
