/*
 * Gives the flag's stripe colours in drawing order and fits its three-by-five shape into a given
 * size.
 */
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetFlagLayout.h"

#include <algorithm>
#include <cmath>

namespace hv {

const std::array<HVRainbowGlassFinish, 6>& HVVelvetFlagLayout::stripes()
{
    static const std::array<HVRainbowGlassFinish, 6> finishes {
        HVRainbowGlassFinish::red, HVRainbowGlassFinish::orange, HVRainbowGlassFinish::yellow,
        HVRainbowGlassFinish::green, HVRainbowGlassFinish::blue, HVRainbowGlassFinish::violet,
    };
    return finishes;
}

platform::Size HVVelvetFlagLayout::size(platform::Size in)
{
    const double W = in.width, H = in.height;
    if (!(std::isfinite(W) && W > 0 && std::isfinite(H) && H > 0))
        return { 0, 0 };
    // Height limits the width first, then the space's own width: 100 by 100 gives 60 by 100, and
    // 30 by 100 gives 30 by 50.
    const double w = std::min(H * 3 / 5, W);
    return { w, 5 * w / 3 };
}

} // namespace hv
