/*
 * Lists the effect's settings: launches per group, which decides when the sky clears, and the
 * frame rate.
 */
#include "Skyburst/SkyburstConfiguration.h"

namespace hv {

const std::vector<HVControl>& skyburstControls()
{
    static const std::vector<HVControl> controls {
        HVControl("SkyburstEraseFreq", "Launches before reset", HVControl::Kind::integer(5, 50), 20, {}, true),
        HVControl("SkyburstFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
