#include "Curvetail/CurvetailConfiguration.h"

namespace hv {

const std::vector<HVControl>& curvetailControls()
{
    // A stored 0 means "never set" where zeroIsMissing is on: it falls back to the initial value.
    static const std::vector<HVControl> controls {
        HVControl("CurvetailTailLength", "Trail length", HVControl::Kind::integer(10, 100), 55, {}, true),
        HVControl("CurvetailFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
