/*
 * Defines the settings, whose keys the renderer repeats as strings.
 */
#include "Kissring/KissringConfiguration.h"

namespace hv {

const std::vector<HVControl>& kissringControls()
{
    // Built on the first call; static, so the returned reference stays valid.
    static const std::vector<HVControl> controls {
        HVControl("KissringEraseFreq", "Layers before clearing", HVControl::Kind::integer(1, 50), 18, {}, true),
        HVControl("KissringFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 75, {}, true),
    };
    return controls;
}

} // namespace hv
