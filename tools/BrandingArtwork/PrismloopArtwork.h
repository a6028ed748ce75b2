#pragma once

#include "Platform/Graphics/Image.h"

#include <optional>

namespace hvtools {

// The collection icon: a ring of seven rainbow glass segments looping round
// a clear prism on a dark rounded tile, on a transparent ground. Square, and
// the same pixels on every build.
struct PrismloopArtwork {
    static constexpr int pixelSize = 512;

    // Empty only when the bitmap cannot be made.
    static std::optional<platform::Image> draw();
};

} // namespace hvtools
