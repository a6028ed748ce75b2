#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// Where and how one item of the ice wordmark (a letter or the whole mark) is
// drawn at a moment of its entrance. Offsets are fractions of the canvas
// (x to the right, y downward), rotation turns clockwise on screen, blur is
// in units of canvas width / 960, reveal the visible fraction from the left.
struct HV_EXPORT HVIceWordmarkPose {
    double x = 0;
    double y = 0;
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double opacity = 1;
    double blur = 0;
    double reveal = 1;

    // The identity pose with the given opacity: 1 is resting, 0 hidden.
    static HVIceWordmarkPose identity(double opacity) { return { 0, 0, 1, 1, 0, opacity, 0, 1 }; }

    friend bool operator==(const HVIceWordmarkPose&, const HVIceWordmarkPose&) = default;
};

} // namespace hv
