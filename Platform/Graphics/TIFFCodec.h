#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <span>

namespace platform {

// TIFF files through libtiff (first directory only). The point size follows
// XResolution/YResolution and ResolutionUnit: 144 dpi gives half the pixel size;
// without a resolution the point size is the pixel size.
namespace TIFFCodec {

bool hasSignature(std::span<const std::uint8_t> bytes);
[[nodiscard]] ErrorOr<Image> decode(std::span<const std::uint8_t> bytes);

} // namespace TIFFCodec

} // namespace platform
