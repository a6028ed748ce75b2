#pragma once

#include "Platform/Graphics/Geometry.h"

namespace hv {

// The fixed measures of skinned controls, in points at scale 1.
struct HVSkinShellMetrics {
    HVSkinShellMetrics() = delete;

    static constexpr platform::Size controlSize { 48, 36 };
    static constexpr double controlGap = 8;
    static constexpr double controlSymbolInset = 7;
    // For hosts that draw a skinned title strip.
    static constexpr double titleStripHeight = 28;

    // The unscaled width of a run of `count` controls; 0 for none or fewer.
    static constexpr double runWidth(int count)
    {
        if (count < 1)
            return 0;
        return controlSize.width * count + controlGap * (count - 1);
    }
};

} // namespace hv
