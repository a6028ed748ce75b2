/*
 * Lists the Batvolley options once and shares that list with every caller.
 */
#include "Batvolley/BatvolleyConfiguration.h"

namespace hv {

const std::vector<HVControl>& batvolleyControls()
{
    // The renderer relies on these keys and on the order of the theme choices.
    static const std::vector<HVControl> controls {
        HVControl("BatvolleySpeed", "Speed (%)", HVControl::Kind::integer(25, 200), 100, {}, false, 0, "%"),
        HVControl("BatvolleyTheme", "Appearance", HVControl::Kind::choice({ "Black on white", "White on black" }), 0),
        HVControl("BatvolleyFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 30),
    };
    return controls;
}

} // namespace hv
