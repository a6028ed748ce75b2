/*
 * Lists the effect's settings: ticks per cycle, corner count and frame rate.
 */
#include "Roamshape/RoamshapeConfiguration.h"

namespace hv {

const std::vector<HVControl>& roamshapeControls()
{
    // The vertex range ends at 10, one past the largest real count, because shape() reads 10 as
    // random.
    static const std::vector<HVControl> controls {
        HVControl("RoamshapeEraseFreq", "Frames before clearing", HVControl::Kind::integer(100, 15000), 5000, {}, true),
        HVControl("RoamshapeVertices", "Vertices (10 = random)", HVControl::Kind::integer(3, 10), 10, {}, true),
        HVControl("RoamshapeFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 50, {}, true),
    };
    return controls;
}

} // namespace hv
