#include "Tunnelrush/TunnelrushConfiguration.h"

namespace hv {

const std::vector<HVControl>& tunnelrushControls()
{
    // A stored 0 means "never set" where zeroIsMissing is on: it falls back to the initial value.
    static const std::vector<HVControl> controls {
        HVControl("TunnelrushWillRotate", "Rotation", HVControl::Kind::choice({ "Clockwise", "None", "Counterclockwise" }), 0, {}, false, -1),
        HVControl("TunnelrushFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
        HVControl("TunnelrushClassicStyle", "Classic pixel stars", HVControl::Kind::toggle(0, 1), 0),
    };
    return controls;
}

} // namespace hv
