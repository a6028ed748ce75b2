#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <cstdint>
#include <span>

namespace platform {

// TIFF files through libtiff (first directory only). The point size follows
// XResolution/YResolution and ResolutionUnit: 144 dpi gives half the pixel size;
// without a resolution the point size is the pixel size.
namespace TIFFCodec {

bool hasSignature(std::span<const std::uint8_t> bytes);
// A picture larger than `limit` is refused before its pixels are allocated.
[[nodiscard]] ErrorOr<Image> decode(std::span<const std::uint8_t> bytes, ImageSizeLimit limit = {});

} // namespace TIFFCodec

} // namespace platform
