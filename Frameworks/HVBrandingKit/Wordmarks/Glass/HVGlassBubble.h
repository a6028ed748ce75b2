#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// One bubble inside a glass glyph. The centre (x, y) is in fractions of the
// glyph box's width and height from its minimum corner, `size` the diameter
// as a fraction of the box's width, `opacity` its strength in 0...1.
struct HV_EXPORT HVGlassBubble {
    double x = 0;
    double y = 0;
    double size = 0;
    double opacity = 0;

    friend bool operator==(const HVGlassBubble&, const HVGlassBubble&) = default;
};

} // namespace hv
