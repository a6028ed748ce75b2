#include "Dimscribe/DimscribeConfiguration.h"

namespace hv {

const std::vector<HVControl>& dimscribeControls()
{
    // A stored 0 means "never set" where zeroIsMissing is on: it falls back to the initial value.
    static const std::vector<HVControl> controls {
        HVControl("DimscribeFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    };
    return controls;
}

} // namespace hv
