#pragma once

#include "Platform/Graphics/Image.h"

#include <optional>

namespace hvtools {

// The preview watermark "Halvorn-ice-preview.png": the maker's wordmark at
// rest in ice glass, as its entrance shows it over a dark screen, centred
// vertically on a transparent ground of a fixed 4 : 1 shape. The glass is
// rendered across the whole width at the widest size the glass renderer
// makes, so that large captures scale it down rather than up; the renderer's
// own margin keeps the rims clear of the edges. Drawing it twice gives the
// same pixels.
struct PreviewWatermarkArtwork {
    static constexpr const char* wordmarkText = "Halvorn";
    static constexpr int pixelWidth = 1536;
    static constexpr int pixelHeight = 384;

    // Empty when the glass renderer gives no image, the glass is taller than
    // the ground, or the bitmap cannot be made.
    static std::optional<platform::Image> draw();
};

} // namespace hvtools
