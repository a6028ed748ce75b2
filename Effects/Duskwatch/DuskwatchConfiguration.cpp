/*
 * Builds the settings list on the first call and returns that same list afterwards; the renderer
 * reads its values by these exact key strings, so a key renamed here must be renamed there too.
 */
#include "Duskwatch/DuskwatchConfiguration.h"

namespace hv {

const std::vector<HVControl>& duskwatchControls()
{
    static const std::vector<HVControl> controls {
        HVControl("DuskwatchAppearRate", "Frames between arrivals", HVControl::Kind::integer(4, 100), 20, {}, true),
        HVControl("DuskwatchLingerRate", "Linger time", HVControl::Kind::integer(1, 100), 20, {}, true),
        HVControl("DuskwatchFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
        HVSoundVolume::control(),
        HVControl("DuskwatchSound", "Play night sounds", HVControl::Kind::toggle(1, 2), 2),
    };
    return controls;
}

} // namespace hv
