#pragma once

#include "Platform/Graphics/Image.h"

#include <cstdint>

namespace platform {

// The largest picture a reader's caller accepts, in pixels. A decoder refuses
// a file that declares more (imageTooLarge) as soon as it has read the size,
// before allocating pixel memory, so a few bytes declaring a huge picture cost
// nothing. The default is what every image of the layer allows.
struct ImageSizeLimit {
    int width = Image::maxSide;
    int height = Image::maxSide;

    bool allows(std::int64_t pixelWidth, std::int64_t pixelHeight) const
    {
        return Image::sizeIsAllowed(pixelWidth, pixelHeight) && pixelWidth <= width && pixelHeight <= height;
    }
    // Bytes of RGBA8 pixels at the limit.
    std::uint64_t bytes() const
    {
        return static_cast<std::uint64_t>(width > 0 ? width : 0) * static_cast<std::uint64_t>(height > 0 ? height : 0) * 4;
    }
};

} // namespace platform
