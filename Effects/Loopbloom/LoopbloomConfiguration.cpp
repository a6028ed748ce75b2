/*
 * Builds the circle effect's settings once, on the first call. The renderer looks values up by
 * these keys and uses the palette choice's position as its number.
 */
#include "Loopbloom/LoopbloomConfiguration.h"

namespace hv {

const std::vector<HVControl>& loopbloomControls()
{
    static const std::vector<HVControl> controls {
        HVControl("LoopbloomPalette", "Color palette", HVControl::Kind::choice({ "Random Colors", "Purple Rain", "Emerald Forest" }), 0),
        HVControl("LoopbloomInterval", "Seconds per circle", HVControl::Kind::integer(1, 10), 1, {}, false, 0, "s"),
        HVControl("LoopbloomFrameRate", "Frames per second", HVControl::Kind::integer(1, 30), 1),
    };
    return controls;
}

} // namespace hv
