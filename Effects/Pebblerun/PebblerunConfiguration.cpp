/*
 * Builds the settings list once, on first use; the renderer repeats two of these keys as literals,
 * so they must match.
 */
#include "Pebblerun/PebblerunConfiguration.h"

namespace hv {

const std::vector<HVControl>& pebblerunControls()
{
    static const std::vector<HVControl> controls {
        HVControl("PebblerunFrameRate", "Frames per second", HVControl::Kind::integer(5, 50), 30, {}, true),
        HVSoundVolume::control(),
        HVControl("PebblerunSoundOn", "Play marble sounds", HVControl::Kind::toggle(-1, 1), 1),
    };
    return controls;
}

} // namespace hv
