#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <optional>

namespace platform {

// The screen windows are placed on, in the desktop's y-up points: its whole
// frame and the part panels and docks leave free (the work area).
// [main thread]
struct HV_EXPORT Screen {
    Rect frame;
    Rect visibleFrame;

    // The screen the desktop gives windows: a test's or host's override when
    // set, else a 1920 × 1080 screen with a 32-point panel along its top.
    static Screen main();
    static void setMainOverride(std::optional<Screen> screen);
};

} // namespace platform
