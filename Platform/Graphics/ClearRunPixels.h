#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// An image's pixels held without their runs of clear pixels (all four bytes
// zero), to be made into the same image again: a picture kept aside that is
// mostly clear (a wordmark, a sprite) takes a fraction of its bytes while it
// waits. Unpacking gives the exact pixels, order and point size back.
class HV_EXPORT ClearRunPixels {
public:
    static ClearRunPixels pack(const Image& image);
    // Nothing only when the image's memory cannot be had.
    std::optional<Image> unpack() const;
    // The bytes held.
    std::size_t byteCount() const { return m_words.size() * sizeof(std::uint32_t); }

private:
    ClearRunPixels(const Image& image);

    int m_width;
    int m_height;
    Image::PixelOrder m_order;
    Size m_pointSize;
    // Row after row, runs as pairs of counts (clear pixels, then inked ones)
    // with the inked pixels' words after each pair, until the row is full.
    std::vector<std::uint32_t> m_words;
};

} // namespace platform
