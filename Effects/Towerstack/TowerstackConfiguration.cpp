/*
 * Supplies the settings table for the wall and rain renderer, built once on the first call and
 * shared by later callers.
 */
#include "Towerstack/TowerstackConfiguration.h"

namespace hv {

const std::vector<HVControl>& towerstackControls()
{
    // The animation titles follow the order of TowerstackRenderer::Animation, which numbers them 1
    // to 4.
    static const std::vector<HVControl> controls {
        HVControl("TowerstackAnimationType", "Animation", HVControl::Kind::choice({ "Slow sweep", "Sweep", "Fade", "Rain" }), 3, {}, true, 1),
        HVControl("TowerstackRainAmount", "Rain density", HVControl::Kind::integer(5, 60), 20, {}, true),
        HVControl("TowerstackRainUniformity", "Uniform raindrop size", HVControl::Kind::toggle(1, 2), 2),
        HVControl("TowerstackFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
