/*
 * Builds the list of Zapline settings on the first call; ZaplineRenderer passes it to its base
 * class, then reads trail length and style by key.
 */
#include "Zapline/ZaplineConfiguration.h"

namespace hv {

const std::vector<HVControl>& zaplineControls()
{
    static const std::vector<HVControl> controls {
        HVControl("ZaplineTailLength", "Trail length", HVControl::Kind::integer(10, 100), 55, {}, true),
        HVControl("ZaplineFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
        HVControl("ZaplineClassicStyle", "Classic crisp lines", HVControl::Kind::toggle(0, 1), 0),
    };
    return controls;
}

} // namespace hv
