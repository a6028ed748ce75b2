#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class BitmapContext;

// PNG files through libpng. Decoding gives 8-bit RGBA whatever the file's
// colour type and depth; the point size comes from the pHYs chunk when it
// gives a resolution in metres (72 dpi is one pixel per point).
namespace PNGCodec {

bool hasSignature(std::span<const std::uint8_t> bytes);
// A picture larger than `limit` is refused before its pixels are allocated.
[[nodiscard]] ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit = {});
// 8-bit RGBA, unpremultiplied, no interlacing; writes pHYs when the point size
// differs from the pixel size. The same pixels always give the same bytes.
// Compressed to keep (resources, artwork).
[[nodiscard]] ErrorOr<std::vector<std::uint8_t>> encode(const Image& image);
// The same for a bitmap context's pixels, read in place and compressed fast
// (a captured frame).
[[nodiscard]] ErrorOr<std::vector<std::uint8_t>> encode(const BitmapContext& bitmap);

} // namespace PNGCodec

} // namespace platform
