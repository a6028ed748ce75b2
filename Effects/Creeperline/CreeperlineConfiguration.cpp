/*
 * Holds the two Creeperline settings, stem count and frame rate, in one list that is built on the
 * first call.
 */
#include "Creeperline/CreeperlineConfiguration.h"

namespace hv {

const std::vector<HVControl>& creeperlineControls()
{
    static const std::vector<HVControl> controls {
        HVControl("CreeperlineQuantity", "Vines before clearing", HVControl::Kind::integer(5, 100), 20, {}, true),
        HVControl("CreeperlineFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
