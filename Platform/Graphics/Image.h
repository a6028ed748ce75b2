#pragma once

#include "Platform/Foundation/ZeroedPages.h"
#include "Platform/Graphics/Geometry.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// One pixel as four 8-bit samples.
struct PixelRGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const PixelRGBA8&, const PixelRGBA8&) = default;
};

// An immutable bitmap image: premultiplied pixels, 4 × width bytes per row,
// top row first, shared between copies. Its point size (how large it is
// drawn) is separate from its pixel size: a 2x image has half as many points.
//
// The pixels are kept in one of two orders. Images made from RGBA8 bytes keep
// those; images the drawing backend made (a bitmap's picture, a decoded
// file) keep its own premultiplied words, which it draws straight from: such
// an image is held once, not once as bytes and again as the backend's copy.
// data() always reads RGBA8; for an image kept in the backend's order those
// bytes are made on the first call and kept beside its pixels, so code that
// only moves or compares pixels reads storedBytes() instead.
class Image {
public:
    // How the kept bytes are ordered: rgba, R, G, B, A bytes; native, the
    // backend's premultiplied 32-bit words 0xAARRGGBB in the machine's byte order.
    enum class PixelOrder { rgba, native };
    // The index of the alpha byte within a pixel kept in `order`.
    static constexpr std::size_t alphaIndex(PixelOrder order)
    {
        return order == PixelOrder::rgba || std::endian::native == std::endian::little ? 3 : 0;
    }

    // Limits every image of the layer respects; files are checked against them
    // before any pixel memory is allocated.
    static constexpr int maxSide = 16384;
    static constexpr std::uint64_t maxBytes = 512ull * 1024 * 1024;
    static bool sizeIsAllowed(std::int64_t pixelWidth, std::int64_t pixelHeight);

    // Empty when a side is not positive, the size is beyond the limits, the
    // pixel count does not match, or the point size is not positive and finite.
    // A zero point size means "the pixel size".
    static std::optional<Image> make(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> premultipliedRGBA, Size pointSize = {});
    // The same from bytes kept in `order`.
    static std::optional<Image> make(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> premultiplied, PixelOrder order, Size pointSize = {});
    // The same from the backend's words (PixelOrder::native) drawn into
    // fresh pages: the image holds memory only for the pages written, so its
    // clear rows cost nothing.
    static std::optional<Image> make(int pixelWidth, int pixelHeight, ZeroedPages premultipliedNative, Size pointSize = {});

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    Size pointSize() const { return m_pointSize; }
    int bytesPerRow() const { return m_width * 4; }
    // Premultiplied RGBA8 bytes, bytesPerRow() apart. [any thread]
    const std::uint8_t* data() const { return pixels().data(); }
    const std::vector<std::uint8_t>& pixels() const;
    // The pixels as kept, in pixelOrder(), bytesPerRow() apart. Copies of an
    // image share them, so they also tell one picture from another.
    PixelOrder pixelOrder() const { return m_storage->order; }
    const std::uint8_t* storedBytes() const { return m_storage->bytes.data(); }
    std::uint8_t alphaAt(int x, int y) const;
    // The smallest pixel rectangle (y 0 the top row) holding every pixel with
    // any ink (alpha above 0); empty when the image is clear.
    Rect inkedBounds() const;
    // The rows (y 0 the top row) outside which every byte is zero: the first
    // with any and the one after the last; {0, 0} when all are zeros. The
    // clear rows of a picture drawn into fresh pages are not read again.
    ZeroedPages::Rows rowsWithBytes() const;

    // Premultiplied pixel at column x, row y (row 0 is the top); zero outside.
    PixelRGBA8 pixelAt(int x, int y) const;
    // Straight (unpremultiplied) RGBA8, top row first: what PNG files hold.
    std::vector<std::uint8_t> unpremultipliedRGBA() const;

    // A part of the image, in pixels with the origin at the top-left corner.
    // The rectangle is widened to whole pixels and limited to the image; empty
    // when nothing remains. The point size scales with the pixel size; the
    // pixels keep their order.
    std::optional<Image> cropped(const Rect& pixelRect) const;
    Image withPointSize(Size pointSize) const;

    // The pixels as the drawing backend holds them (for cairo, its own image
    // surface), for the layer's contexts only. An image kept in the backend's
    // words is its own surface, kept from its first draw at no cost in
    // memory; for one of RGBA8 bytes: an image drawn once converts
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
        Storage(std::vector<std::uint8_t> p, PixelOrder o, int height)
            : vector(std::move(p))
            , bytes(vector)
            , order(o)
            , rowsWithBytes { 0, std::size_t(height) }
        {
        }
        Storage(ZeroedPages p, int width)
            : Storage(std::move(p), width, std::nullopt)
        {
        }
        // `rows`, when given, are those outside which the pages were left
        // untouched: a copy that wrote them knows them without looking again.
        Storage(ZeroedPages p, int width, std::optional<ZeroedPages::Rows> rows)
            : pages(std::move(p))
            , bytes(pages.bytes())
            , order(PixelOrder::native)
            , rowsWithBytes(rows ? *rows : pages.nonZeroRows(std::size_t(width) * 4))
        {
        }
        const std::vector<std::uint8_t> vector; // the pixels when given as bytes
        const ZeroedPages pages;                // or when drawn into fresh pages
        const std::span<const std::uint8_t> bytes; // whichever of the two holds them
        const PixelOrder order;
        // Every row outside these holds only zeros, and is not read to learn
        // it again: a drawn picture's clear rows never hold memory.
        const ZeroedPages::Rows rowsWithBytes;
        std::mutex mutex; // guards the four below
        int draws = 0;
        BackendSurface backend;
        std::size_t backendBytes = 0;
        // RGBA8 bytes of pixels kept in the backend's order, once asked for.
        std::unique_ptr<const std::vector<std::uint8_t>> rgba;
    };
    Image(int width, int height, std::shared_ptr<Storage> storage, Size pointSize);

    int m_width = 0;
    int m_height = 0;
    // Pixels never change after creation; only the backend copy is added later.
    std::shared_ptr<Storage> m_storage;
    Size m_pointSize;
};

} // namespace platform
