/*
 * Hands out the effect's two controls, frame rate and flying saucers, as one list built on the
 * first call.
 */
#include "Stonefly/StoneflyConfiguration.h"

namespace hv {

const std::vector<HVControl>& stoneflyControls()
{
    static const std::vector<HVControl> controls {
        HVControl("StoneflyFrameRate", "Frames per second", HVControl::Kind::integer(10, 20), 15, {}, true),
        HVControl("StoneflySaucerOn", "Include flying saucers", HVControl::Kind::toggle(-1, 1), 1),
    };
    return controls;
}

} // namespace hv
