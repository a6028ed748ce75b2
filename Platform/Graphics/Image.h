#pragma once

#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    const std::uint8_t* data() const { return m_storage->pixels.data(); }
    const std::vector<std::uint8_t>& pixels() const { return m_storage->pixels; }

    // Premultiplied pixel at column x, row y (row 0 is the top); zero outside.
    PixelRGBA8 pixelAt(int x, int y) const;
    // Straight (unpremultiplied) RGBA8, top row first: what PNG files hold.
    std::vector<std::uint8_t> unpremultipliedRGBA() const;

    // A part of the image, in pixels with the origin at the top-left corner.
    // The rectangle is widened to whole pixels and limited to the image; empty
    // when nothing remains. The point size scales with the pixel size.
    std::optional<Image> cropped(const Rect& pixelRect) const;
    Image withPointSize(Size pointSize) const;

    // The pixels as the drawing backend holds them (for cairo, its own image
    // surface), for the layer's contexts only. An image drawn once converts
    // its pixels for that draw alone; from its second draw on the conversion
    // is kept with the pixels, shared by every copy and freed with the last,
    // so sprites, tiles and kept pictures are converted once rather than per
    // frame, and an image drawn only once costs no memory for it. `convert`
    // makes the backend's copy (null when it cannot); it runs at most once per
    // image for the kept copy, even when threads draw the same image at once.
    // [any thread]
    using BackendSurface = std::shared_ptr<void>;
    BackendSurface backendSurface(const std::function<BackendSurface(const Image&)>& convert) const;
    // The bytes the kept backend copy takes, 0 until it is made.
    std::size_t backendBytes() const;

private:
    struct Storage {
        explicit Storage(std::vector<std::uint8_t> p)
            : pixels(std::move(p))
        {
        }
        const std::vector<std::uint8_t> pixels;
        std::mutex mutex; // guards the three below
        int draws = 0;
        BackendSurface backend;
        std::size_t backendBytes = 0;
    };
    Image(int width, int height, std::shared_ptr<Storage> storage, Size pointSize);

    int m_width = 0;
    int m_height = 0;
    // Pixels never change after creation; only the backend copy is added later.
    std::shared_ptr<Storage> m_storage;
    Size m_pointSize;
};

} // namespace platform
