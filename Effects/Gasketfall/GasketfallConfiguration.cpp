/*
 * Builds the effect's single setting, a whole-number frame rate from 10 to 100, on first use.
 */
#include "Gasketfall/GasketfallConfiguration.h"

namespace hv {

const std::vector<HVControl>& gasketfallControls()
{
    static const std::vector<HVControl> controls {
        HVControl("GasketfallFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
