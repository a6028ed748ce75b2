#pragma once

#include "HVCoreScreenSaver/Runtime/HVFrame.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>

namespace hv {

// Small pure helpers every effect shares. They must be bit-exact: the same
// seed and frame must give the same picture in every build.
struct HV_EXPORT HVGeometry {
    HVGeometry() = delete;

    // Ticks of a `rate`-per-second clock elapsed at the frame:
    // floor(index * rate / frame.rate), both rates at least 1.
    static std::uint64_t tick(const HVFrame& frame, std::int64_t rate);

    // True when the rectangle has a finite, non-zero width and height.
    static bool valid(platform::Rect rect);

    // x folded into [0, m); 0 when m is not positive.
    static double wrap(double x, double m);

    // x reflected back and forth between 0 and m; 0 when m is not positive.
    static double bounce(double x, double m);

    // The standard effect colour: the hue wrapped into 0...1 (a hue that is
    // not finite counts as 0), saturation 0.9, brightness 1, alpha limited to
    // 0...1 (not-a-number counts as 1).
    static platform::Color color(double hue, double alpha);

    // Strokes a straight line from a to b with the given width, butt caps and
    // the current stroke colour of the current graphics context; nothing
    // happens without a current context.
    static void line(platform::Point a, platform::Point b, double width);
};

} // namespace hv
