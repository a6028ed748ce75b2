/*
 * Turns a rectangle of premultiplied pixels into the zlib stream that a PNG holds as image data,
 * and writes the chunks around such data. Both compress calls go through encodeRegion, which makes
 * each row straight, filters it against the row before and compresses all the filtered rows in one
 * go. The working buffers are members reused between calls, so a returned span points into
 * m_compressed and the next call overwrites it. The chunk writers are static and append to the
 * caller's vector, apart from that state.
 */
#include "Platform/Graphics/PNGEncoder.h"

#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/RunLengthDeflate.h"
#include "Platform/Graphics/Unpremultiply.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>

namespace platform {

namespace {

// libdeflate's usual trade between time and size.
constexpr int smallLevel = 6;

enum FilterType : std::uint8_t { none = 0, sub = 1, up = 2 };

constexpr std::uint64_t highBits = 0x8080808080808080ull;
constexpr std::uint64_t lowBits = 0x7F7F7F7F7F7F7F7Full;

std::uint64_t load(const std::uint8_t* p)
{
    // Copied rather than cast, because p need not be aligned: the sub filter loads from four bytes
    // into a row. Byte order does not matter, as results are stored back the same way.
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// a - b in each byte, without borrows between bytes.
std::uint64_t byteDifferences(std::uint64_t a, std::uint64_t b)
{
    // With its top bit set in a and cleared in b, each byte of the subtraction stays at 1 or more,
    // so nothing is borrowed from its neighbour; the xor then puts the true top bit back. For 0x05
    // - 0x07: 0x85 - 0x07 is 0x7E, and the xor with 0x80 gives 0xFE, which is -2.
    return ((a | highBits) - (b & lowBits)) ^ ((a ^ ~b) & highBits);
}

// out = row - reference byte by byte; returns how many bytes came out zero,
// counted in whole words of eight (runs are what the compressor wants, and a
// count per word costs nothing beside the subtraction).
std::size_t differences(const std::uint8_t* row, const std::uint8_t* reference, std::size_t bytes, std::uint8_t* out)
{
    std::size_t zeros = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        const std::uint64_t d = byteDifferences(load(row + i), load(reference + i));
        std::memcpy(out + i, &d, 8);
        // A word with even one nonzero byte adds nothing, so the result can be lower than the true
        // number of zeros.
        zeros += d == 0 ? 8 : 0;
    }
    for (; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - reference[i]);
        zeros += out[i] == 0;
    }
    return zeros;
}

} // namespace

PremultipliedRows PremultipliedRows::of(const Image& image)
{
    const Layout layout = image.pixelOrder() == Image::PixelOrder::native ? Layout::argb32 : Layout::rgba8;
    return { image.storedBytes(), image.bytesPerRow(), image.pixelWidth(), image.pixelHeight(), layout };
}

void PNGEncoder::CompressorDeleter::operator()(libdeflate_compressor* c) const
{
    libdeflate_free_compressor(c);
}

// Only small effort needs a libdeflate compressor. If its allocation fails the pointer stays null,
// and encodeRegion answers with an empty span.
PNGEncoder::PNGEncoder(Effort effort)
    : m_effort(effort)
    , m_compressor(effort == Effort::small ? libdeflate_alloc_compressor(smallLevel) : nullptr)
{
}

PNGEncoder::~PNGEncoder() = default;
// A moved-from encoder of small effort is left without its compressor and so gives empty spans.
PNGEncoder::PNGEncoder(PNGEncoder&&) noexcept = default;
PNGEncoder& PNGEncoder::operator=(PNGEncoder&&) noexcept = default;

// Writes bytes + 1 bytes to out: the filter type, then the filtered row.
void PNGEncoder::filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    // Whichever of up (the difference to the row above) and sub (to the pixel
    // on the left) leaves more zero bytes: zeros are what runs are made of.
    std::uint8_t* best = out + 1;
    if (above && std::memcmp(row, above, bytes) == 0) {
        out[0] = up;
        std::memset(best, 0, bytes);
        return;
    }
    // The first row has nothing above: up is none there.
    if (!above)
        m_zeros.assign(bytes, 0);
    // Subtracting the row of zeros leaves the first row as it is, which is what filter none means,
    // so one call serves both cases.
    out[0] = above ? up : none;
    // For a row of 100 pixels, 400 bytes, 350 zeros are enough to skip trying sub.
    const std::size_t upZeros = differences(row, above ? above : m_zeros.data(), bytes, best);
    // Nearly all zero already (a row of a frame's changes mostly is): sub
    // could gain little for what it costs.
    if (upZeros >= bytes - bytes / 8 || bytes < 4)
        return;
    // row[i] - row[i - 4], the first pixel as it is.
    m_candidate.resize(bytes);
    std::memcpy(m_candidate.data(), row, 4);
    // The reference is the unfiltered row shifted by one pixel, so each byte is compared with the
    // same channel on its left.
    const std::size_t subZeros = std::count(row, row + 4, 0) + differences(row + 4, row, bytes - 4, m_candidate.data() + 4);
    // A tie keeps what is already in out.
    if (subZeros > upZeros) {
        out[0] = sub;
        std::memcpy(best, m_candidate.data(), bytes);
    }
}

bool PNGEncoder::straightRow(const PremultipliedRows& pixels, const PremultipliedRows* previous, PixelRegion region, int y, std::uint8_t* out)
{
    const std::ptrdiff_t offset = (region.y + y) * pixels.bytesPerRow + std::ptrdiff_t(region.x) * 4;
    const std::uint8_t* source = pixels.base + offset;
    const bool words = pixels.layout == PremultipliedRows::Layout::argb32;
    if (!previous) {
        if (words)
            unpremultiplyARGB32ToRGBA(reinterpret_cast<const std::uint32_t*>(source), out, region.width);
        else
            unpremultiplyRGBAToRGBA(source, out, static_cast<std::size_t>(region.width));
        return true;
    }
    // Each picture is stepped by its own bytesPerRow, so their strides may differ, but the
    // region's coordinates must mean the same place in both.
    const std::uint8_t* before = previous->base + (region.y + y) * previous->bytesPerRow + std::ptrdiff_t(region.x) * 4;
    // Where the row did not change at all, it is transparent throughout.
    if (std::memcmp(source, before, std::size_t(region.width) * 4) == 0) {
        std::memset(out, 0, std::size_t(region.width) * 4);
        return true;
    }
    for (int x = 0; x < region.width; ++x, out += 4) {
        // Two unchanged pixels at a time where they come in pairs.
        if (x + 2 <= region.width && std::memcmp(source + std::ptrdiff_t(x) * 4, before + std::ptrdiff_t(x) * 4, 8) == 0) {
            // x and out move on by one pixel here and by another in the loop header, which covers
            // the pair.
            std::memset(out, 0, 8);
            out += 4;
            ++x;
            continue;
        }
        std::uint32_t now, then;
        std::memcpy(&now, source + std::ptrdiff_t(x) * 4, 4);
        std::memcpy(&then, before + std::ptrdiff_t(x) * 4, 4);
        if (now == then) {
            std::memset(out, 0, 4);
            continue;
        }
        if (words) {
            // Drawing over can't remove what lies below, so a changed pixel with any transparency
            // makes the whole region unusable as a set of changes.
            if (now >> 24 != 255)
                return false;
            unpremultiplyARGB32ToRGBA(&now, out, 1);
        } else {
            if (source[std::ptrdiff_t(x) * 4 + 3] != 255)
                return false;
            // At alpha 255 the premultiplied and straight values are equal, so the bytes are
            // copied unchanged.
            std::memcpy(out, &now, 4);
        }
    }
    return true;
}

// Nothing is returned only when straightRow refuses a changed pixel; an empty region or a missing
// compressor gives an empty span instead.
std::optional<std::span<const std::uint8_t>> PNGEncoder::encodeRegion(const PremultipliedRows& pixels, const PremultipliedRows* previous, PixelRegion region)
{
    if ((m_effort == Effort::small && !m_compressor) || region.width <= 0 || region.height <= 0)
        return std::span<const std::uint8_t> {};
    const std::size_t rowBytes = static_cast<std::size_t>(region.width) * 4;
    // Each row has one more byte for its filter type: a region of 10 by 3 pixels takes 41 * 3 =
    // 123 bytes.
    m_filtered.resize((rowBytes + 1) * static_cast<std::size_t>(region.height));
    m_rows[0].resize(rowBytes);
    m_rows[1].resize(rowBytes);
    for (int y = 0; y < region.height; ++y) {
        // The two buffers take turns, so the row above is still there to filter against: row 3
        // goes into buffer 1 while buffer 0 holds row 2.
        std::uint8_t* straight = m_rows[y % 2].data();
        if (!straightRow(pixels, previous, region, y, straight))
            return std::nullopt;
        filterRow(straight, y > 0 ? m_rows[(y + 1) % 2].data() : nullptr, rowBytes, m_filtered.data() + static_cast<std::size_t>(y) * (rowBytes + 1));
    }
    m_compressed.clear();
    if (m_effort == Effort::fast) {
        runLengthDeflate(m_filtered, m_compressed);
        return std::span<const std::uint8_t>(m_compressed);
    }
    // Sized for the worst case, so compression can't run out of room; the span returned below is
    // cut to the size really used.
    m_compressed.resize(libdeflate_zlib_compress_bound(m_compressor.get(), m_filtered.size()));
    const std::size_t size = libdeflate_zlib_compress(m_compressor.get(), m_filtered.data(), m_filtered.size(), m_compressed.data(), m_compressed.size());
    return std::span<const std::uint8_t>(m_compressed.data(), size);
}

std::span<const std::uint8_t> PNGEncoder::compress(const PremultipliedRows& pixels, PixelRegion region)
{
    // Without a previous picture straightRow refuses no row, so the fallback value is not reached.
    return encodeRegion(pixels, nullptr, region).value_or(std::span<const std::uint8_t> {});
}

std::optional<std::span<const std::uint8_t>> PNGEncoder::compressChanges(const PremultipliedRows& pixels, const PremultipliedRows& previous, PixelRegion region)
{
    return encodeRegion(pixels, &previous, region);
}

void PNGEncoder::putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Most significant byte first, as PNG stores its integers: 0x01020304 becomes 01 02 03 04.
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PNGEncoder::putU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t PNGEncoder::crc(std::span<const std::uint8_t> bytes, std::uint32_t start)
{
    return libdeflate_crc32(start, bytes.data(), bytes.size());
}

void PNGEncoder::putChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data)
{
    // The length counts the data alone, while the CRC starts at the type. A 13-byte IHDR thus
    // takes 4 + 4 + 13 + 4 = 25 bytes.
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, crc({ out.data() + typeStart, out.size() - typeStart }));
}

void PNGEncoder::putHeader(std::vector<std::uint8_t>& out, int width, int height)
{
    std::vector<std::uint8_t> ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(width));
    putU32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 }); // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr);
}

} // namespace platform
