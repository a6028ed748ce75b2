/*
 * Builds the planet effect's settings, starting count and frame rate, once on the first call and
 * returns the same list afterwards.
 */
#include "Orbitrae/OrbitraeConfiguration.h"

namespace hv {

const std::vector<HVControl>& orbitraeControls()
{
    static const std::vector<HVControl> controls {
        HVControl("OrbitraeStartingPlanetNumber", "Starting planets", HVControl::Kind::integer(10, 100), 30, {}, true),
        HVControl("OrbitraeFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 50, {}, true),
    };
    return controls;
}

} // namespace hv
