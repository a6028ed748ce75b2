#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/DamageRegion.h"

#include <cstdint>
#include <vector>

namespace platform {

// Premultiplied 0xAARRGGBB pixels, `bytesPerRow` apart, top row first.
struct PixelWords {
    std::uint32_t* rows = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;

    std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(y) * bytesPerRow); }
};

// Lays `image` over `target` within `boxes` (whole pixels inside the target),
// each target pixel taking the bilinear sample of the image at its centre
// mapped through `targetToImage` (to image pixels, y 0 the top row; nothing
// outside the image), scaled by `alpha` (0...255). The sample weights, in
// 128ths, and the roundings are the drawing system's own for a turned image,
// so a pixel differs from its drawing only where the two place a centre a
// 65536th of a pixel apart across a step of the weights. Pixels whose four
// image pixels are all clear are left untouched.
void layBilinearImageOver(const PixelWords& target, const std::vector<PixelRect>& boxes, const PixelWords& image, const AffineTransform& targetToImage,
    std::uint32_t alpha);

} // namespace platform
