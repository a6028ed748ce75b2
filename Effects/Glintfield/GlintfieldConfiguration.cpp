/*
 * Lists the effect's three whole-number settings, built on the first call and shared by reference
 * afterwards; the renderer looks up the first two by these exact keys.
 */
#include "Glintfield/GlintfieldConfiguration.h"

namespace hv {

const std::vector<HVControl>& glintfieldControls()
{
    static const std::vector<HVControl> controls {
        HVControl("GlintfieldCount", "Stars", HVControl::Kind::integer(200, 1800), 900),
        HVControl("GlintfieldRotation", "Seconds per rotation", HVControl::Kind::integer(20, 180), 90, {}, false, 0, "s"),
        HVControl("GlintfieldFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 30),
    };
    return controls;
}

} // namespace hv
