#pragma once

#include "Platform/Graphics/Text/Font.h"

#include <optional>

namespace platform {

// The system font at a size and weight in its rounded design, or in the
// standard design when no rounded face is installed; empty only when no
// font is. [main thread]
inline std::optional<Font> roundedSystemFont(double pointSize, FontWeight weight)
{
    auto font = Font::systemFont(pointSize, weight);
    if (!font)
        return std::nullopt;
    if (auto rounded = font->withDesign(FontDesign::rounded))
        return rounded;
    return font;
}

} // namespace platform
