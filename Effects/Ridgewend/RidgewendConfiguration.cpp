/*
 * Keeps the effect's single setting, its frame rate, in a list built on the first call.
 */
#include "Ridgewend/RidgewendConfiguration.h"

namespace hv {

const std::vector<HVControl>& ridgewendControls()
{
    static const std::vector<HVControl> controls {
        HVControl("RidgewendFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
