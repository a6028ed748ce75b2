/*
 * Builds the sphere effect's settings once, on the first call; the renderer reads the pile length
 * by its key.
 */
#include "Orbglow/OrbglowConfiguration.h"

namespace hv {

const std::vector<HVControl>& orbglowControls()
{
    static const std::vector<HVControl> controls {
        HVControl("OrbglowEraseFreq", "Spheres before clearing", HVControl::Kind::integer(1, 200), 20, {}, true),
        HVControl("OrbglowFrameRate", "Frames per second", HVControl::Kind::integer(1, 100), 20, {}, true),
    };
    return controls;
}

} // namespace hv
