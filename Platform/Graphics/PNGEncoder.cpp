#include "Platform/Graphics/PNGEncoder.h"

#include "Platform/Graphics/Unpremultiply.h"

#include <algorithm>
#include <cstring>
#include <libdeflate.h>

namespace platform {

namespace {

// libdeflate's levels: 1 is the fastest, 6 its usual trade.
constexpr int fastLevel = 1;
constexpr int smallLevel = 6;

enum FilterType : std::uint8_t { none = 0, sub = 1, up = 2 };

// The sum of the filtered bytes read as signed values: the usual guess at
// which filter compresses best.
std::uint32_t residue(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        sum += b < 128 ? b : 256u - b;
    }
    return sum;
}

} // namespace

void PNGEncoder::CompressorDeleter::operator()(libdeflate_compressor* c) const
{
    libdeflate_free_compressor(c);
}

PNGEncoder::PNGEncoder(Effort effort)
    : m_compressor(libdeflate_alloc_compressor(effort == Effort::fast ? fastLevel : smallLevel))
{
}

PNGEncoder::~PNGEncoder() = default;
PNGEncoder::PNGEncoder(PNGEncoder&&) noexcept = default;
PNGEncoder& PNGEncoder::operator=(PNGEncoder&&) noexcept = default;

void PNGEncoder::filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    // Up: the difference to the row above (none on the first row).
    std::uint8_t* best = out + 1;
    out[0] = above ? up : none;
    if (above)
        for (std::size_t i = 0; i < bytes; ++i)
            best[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    else
        std::memcpy(best, row, bytes);
    std::uint32_t bestResidue = residue(best, bytes);
    if (bestResidue == 0)
        return;
    // Sub: the difference to the pixel on the left.
    m_candidate.resize(bytes);
    std::uint8_t* candidate = m_candidate.data();
    std::memcpy(candidate, row, std::min<std::size_t>(bytes, 4));
    for (std::size_t i = 4; i < bytes; ++i)
        candidate[i] = static_cast<std::uint8_t>(row[i] - row[i - 4]);
    if (residue(candidate, bytes) < bestResidue) {
        out[0] = sub;
        std::memcpy(best, candidate, bytes);
    }
}

std::span<const std::uint8_t> PNGEncoder::compress(const PremultipliedRows& pixels, PixelRegion region)
{
    if (!m_compressor || region.width <= 0 || region.height <= 0)
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(region.width) * 4;
    m_filtered.resize((rowBytes + 1) * static_cast<std::size_t>(region.height));
    m_rows[0].resize(rowBytes);
    m_rows[1].resize(rowBytes);
    for (int y = 0; y < region.height; ++y) {
        std::uint8_t* straight = m_rows[y % 2].data();
        const std::uint8_t* source = pixels.base + (region.y + y) * pixels.bytesPerRow + std::ptrdiff_t(region.x) * 4;
        if (pixels.layout == PremultipliedRows::Layout::argb32)
            unpremultiplyARGB32ToRGBA(reinterpret_cast<const std::uint32_t*>(source), straight, region.width);
        else
            unpremultiplyRGBAToRGBA(source, straight, static_cast<std::size_t>(region.width));
        filterRow(straight, y > 0 ? m_rows[(y + 1) % 2].data() : nullptr, rowBytes, m_filtered.data() + static_cast<std::size_t>(y) * (rowBytes + 1));
    }
    m_compressed.resize(libdeflate_zlib_compress_bound(m_compressor.get(), m_filtered.size()));
    const std::size_t size = libdeflate_zlib_compress(m_compressor.get(), m_filtered.data(), m_filtered.size(), m_compressed.data(), m_compressed.size());
    if (size == 0)
        return {};
    return { m_compressed.data(), size };
}

void PNGEncoder::putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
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
