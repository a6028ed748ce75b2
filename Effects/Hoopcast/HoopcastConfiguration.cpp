/*
 * Defines the settings that the renderer looks up by these exact keys.
 */
#include "Hoopcast/HoopcastConfiguration.h"

namespace hv {

const std::vector<HVControl>& hoopcastControls()
{
    // The renderer turns seconds into 60 ticks each: the default 4 gives 240.
    static const std::vector<HVControl> controls {
        HVControl("HoopcastCount", "Rings", HVControl::Kind::integer(3, 7), 3),
        HVControl("HoopcastCycle", "Seconds per cycle", HVControl::Kind::integer(2, 20), 4, {}, false, 0, "s"),
        HVControl("HoopcastFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 30),
    };
    return controls;
}

} // namespace hv
