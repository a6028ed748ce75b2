#pragma once

#include "Platform/Graphics/Image.h"

#include <optional>
#include <string>

namespace hvtools {

// A name in heavy rounded letters of cold glass: a steel-blue gradient from
// top to bottom with a bright band across the middle, a white rim light and a
// soft dark shadow, centred on a transparent ground of `pointWidth` ×
// `pointHeight` points at `scale` pixels per point. Empty when no font is
// installed or the bitmap cannot be made.
struct GlassLettering {
    static std::optional<platform::Image> draw(const std::string& text, double pointWidth, double pointHeight, double scale);
};

} // namespace hvtools
