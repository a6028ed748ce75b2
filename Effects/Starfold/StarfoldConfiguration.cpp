/*
 * Hands out the effect's three controls, star count, speed and frame rate, as one list built on
 * the first call and shared by later callers.
 */
#include "Starfold/StarfoldConfiguration.h"

namespace hv {

const std::vector<HVControl>& starfoldControls()
{
    static const std::vector<HVControl> controls {
        HVControl("StarfoldStarCount", "Stars", HVControl::Kind::integer(50, 400), 200),
        HVControl("StarfoldSpeed", "Speed (%)", HVControl::Kind::integer(25, 200), 100, {}, false, 0, "%"),
        HVControl("StarfoldFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 30),
    };
    return controls;
}

} // namespace hv
