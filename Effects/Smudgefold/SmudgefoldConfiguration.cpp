/*
 * Hands out the effect's two controls, frame rate and vertical mirroring, as one list built on the
 * first call and shared afterwards.
 */
#include "Smudgefold/SmudgefoldConfiguration.h"

namespace hv {

const std::vector<HVControl>& smudgefoldControls()
{
    static const std::vector<HVControl> controls {
        HVControl("SmudgefoldFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
        HVControl("SmudgefoldVerticalSymmetry", "Also mirror vertically", HVControl::Kind::toggle(0, 1), 0),
    };
    return controls;
}

} // namespace hv
