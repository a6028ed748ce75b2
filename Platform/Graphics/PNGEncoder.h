#pragma once

// Internal to the graphics module: the PNG writing shared by still images and
// animations. Rows are turned straight (unpremultiplied) through a table,
// filtered per row (up or sub, whichever leaves more zero bytes)
// and compressed in one call: with runs made in one pass for frames (fast),
// with libdeflate for files meant to stay (small). The output depends only
// on the pixels, so the same picture always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace platform {

class Image;

// Premultiplied pixels to read rows from: native-endian 0xAARRGGBB words (a
// bitmap context's own layout, rows aligned to 4 bytes) or R, G, B, A bytes
// (an image made from them).
struct PremultipliedRows {
    enum class Layout { argb32, rgba8 };
    const std::uint8_t* base = nullptr;
    std::ptrdiff_t bytesPerRow = 0;
    int width = 0;
    int height = 0;
    Layout layout = Layout::rgba8;

    // An image's pixels in the order it keeps them.
    static PremultipliedRows of(const Image& image);
};

// A rectangle of whole pixels, top-left origin.
struct PixelRegion {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;
};

class PNGEncoder {
public:
    // Fast settings keep an animation's frame cheap; a still file is small.
    enum class Effort { fast, small };
    explicit PNGEncoder(Effort effort = Effort::fast);
    ~PNGEncoder();
    PNGEncoder(PNGEncoder&&) noexcept;
    PNGEncoder& operator=(PNGEncoder&&) noexcept;

    // The zlib stream of the region's straight RGBA rows, filtered; empty when
    // the compressor cannot be made. Valid until the next call.
    std::span<const std::uint8_t> compress(const PremultipliedRows& pixels, PixelRegion region);
    // The same for the pixels of the region that differ from `previous` (in
    // the same layout): those as they are, every other pixel transparent
    // black, so that drawn over `previous` the region becomes `pixels`. Only
    // opaque changes can be drawn over; nothing when a changed pixel is not.
    std::optional<std::span<const std::uint8_t>> compressChanges(const PremultipliedRows& pixels, const PremultipliedRows& previous, PixelRegion region);

    static constexpr std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    static void putU32(std::vector<std::uint8_t>& out, std::uint32_t v);
    static void putU16(std::vector<std::uint8_t>& out, std::uint16_t v);
    // Length, type, data and the CRC of type and data.
    static void putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data);
    static std::uint32_t crc(std::span<const std::uint8_t> bytes, std::uint32_t start = 0);
    // IHDR of an 8-bit RGBA image without interlacing.
    static void putHeader(std::vector<std::uint8_t>& out, int width, int height);

private:
    // Straight row y of the region into `out`; with `previous`, unchanged
    // pixels as 0. False when a changed pixel is not opaque.
    static bool straightRow(const PremultipliedRows& pixels, const PremultipliedRows* previous, PixelRegion region, int y, std::uint8_t* out);
    std::optional<std::span<const std::uint8_t>> encodeRegion(const PremultipliedRows& pixels, const PremultipliedRows* previous, PixelRegion region);
    void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out);

    struct CompressorDeleter {
        void operator()(libdeflate_compressor* c) const;
    };
    Effort m_effort;
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> m_compressor;
    std::vector<std::uint8_t> m_filtered;
    std::vector<std::uint8_t> m_rows[2]; // this row and the one above, straight
    std::vector<std::uint8_t> m_candidate;
    std::vector<std::uint8_t> m_zeros; // the row above the first
    std::vector<std::uint8_t> m_compressed;
};

} // namespace platform
