#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Image.h"

#include <optional>

namespace hvtools {

// The branded panel's ink illustration: a heron standing in reeds under a
// willow bough, brushed in one ink on a transparent ground. It is drawn at the
// pixel size the standard panel shows it (its 350 x 395 point frame times the
// standard artwork scale), and the same ink always gives the same pixels.
struct InkArtwork {
    static constexpr int pixelWidth = 755;
    static constexpr int pixelHeight = 852;

    // Empty only when the bitmap cannot be made.
    static std::optional<platform::Image> draw(const platform::Color& ink);
};

} // namespace hvtools
