/*
 * Builds the one frame-rate setting on the first call and returns that same list afterwards.
 */
#include "Reefgrow/ReefgrowConfiguration.h"

namespace hv {

const std::vector<HVControl>& reefgrowControls()
{
    static const std::vector<HVControl> controls {
        HVControl("ReefgrowFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
