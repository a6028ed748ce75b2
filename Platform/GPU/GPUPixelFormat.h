#pragma once

#include <cstddef>

namespace platform {

// Pixel formats of GPU textures.
enum class GPUPixelFormat {
    r32Float,   // one 32-bit float channel (height fields)
    rgba8Unorm, // four 8-bit channels, red first
    bgra8Unorm, // four 8-bit channels, blue first (render attachments)
};

constexpr std::size_t bytesPerPixel(GPUPixelFormat format)
{
    (void)format;
    return 4;
}

} // namespace platform
