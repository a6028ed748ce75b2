#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Path.h"

#include <string_view>
#include <vector>

namespace hv {

// The glyph outlines of a text in the heavy rounded system font, fitted into
// a design box 100 units wide with y growing downward: the ink at most 94
// units wide and 20 tall, centred, 3 units below the top. [main thread]
struct HV_EXPORT HVRainbowWordmarkGeometry {
    // One closed outline per visible glyph, in reading order; glyphs without
    // an outline (spaces) have no entry.
    std::vector<platform::Path> glyphs;
    // The design box's height: the ink's plus 3 units above and below.
    double height = 6;

    // Never fails: a text without visible glyphs gives no outlines, height 6.
    explicit HVRainbowWordmarkGeometry(std::string_view text);
};

} // namespace hv
