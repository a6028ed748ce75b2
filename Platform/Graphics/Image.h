#pragma once

#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// One pixel as four 8-bit samples.
struct PixelRGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const PixelRGBA8&, const PixelRGBA8&) = default;
};

// An immutable bitmap image: RGBA8 premultiplied pixels, 4 × width bytes per
// row, top row first, shared between copies. Its point size (how large it is
// drawn) is separate from its pixel size: a 2x image has half as many points.
class Image {
public:
    // Limits every image of the layer respects; files are checked against them
    // before any pixel memory is allocated.
    static constexpr int maxSide = 16384;
    static constexpr std::uint64_t maxBytes = 512ull * 1024 * 1024;
    static bool sizeIsAllowed(std::int64_t pixelWidth, std::int64_t pixelHeight);

    // Empty when a side is not positive, the size is beyond the limits, the
    // pixel count does not match, or the point size is not positive and finite.
    // A zero point size means "the pixel size".
    static std::optional<Image> make(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> premultipliedRGBA, Size pointSize = {});

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    Size pointSize() const { return m_pointSize; }
    int bytesPerRow() const { return m_width * 4; }
    const std::uint8_t* data() const { return m_pixels->data(); }
    const std::vector<std::uint8_t>& pixels() const { return *m_pixels; }

    // Premultiplied pixel at column x, row y (row 0 is the top); zero outside.
    PixelRGBA8 pixelAt(int x, int y) const;
    // Straight (unpremultiplied) RGBA8, top row first: what PNG files hold.
    std::vector<std::uint8_t> unpremultipliedRGBA() const;

    // A part of the image, in pixels with the origin at the top-left corner.
    // The rectangle is widened to whole pixels and limited to the image; empty
    // when nothing remains. The point size scales with the pixel size.
    std::optional<Image> cropped(const Rect& pixelRect) const;
    Image withPointSize(Size pointSize) const;

private:
    Image(int width, int height, std::shared_ptr<const std::vector<std::uint8_t>> pixels, Size pointSize);

    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> m_pixels;
    Size m_pointSize;
};

} // namespace platform
