#include "Platform/Graphics/APNGWriter.h"

#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <string_view>
#include <zlib.h>

namespace platform {

namespace {

constexpr std::uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
// Frame data is split into chunks no larger than this.
constexpr std::size_t maxChunkData = 1u << 20;

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// length, type, data, CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data)
{
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// Rows with filter type 0 (none) in front of each, straight RGBA.
std::vector<std::uint8_t> filteredRows(const Image& frame)
{
    const std::vector<std::uint8_t> rgba = frame.unpremultipliedRGBA();
    const std::size_t rowBytes = static_cast<std::size_t>(frame.bytesPerRow());
    std::vector<std::uint8_t> out;
    out.reserve((rowBytes + 1) * static_cast<std::size_t>(frame.pixelHeight()));
    for (int y = 0; y < frame.pixelHeight(); ++y) {
        out.push_back(0);
        const auto start = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes);
        out.insert(out.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> deflate(const std::vector<std::uint8_t>& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.resize(size);
    return out;
}

} // namespace

std::optional<APNGWriter> APNGWriter::make(int pixelWidth, int pixelHeight, std::uint32_t loopCount)
{
    if (!Image::sizeIsAllowed(pixelWidth, pixelHeight))
        return std::nullopt;
    return APNGWriter(pixelWidth, pixelHeight, loopCount);
}

ErrorOrSuccess APNGWriter::addFrame(const Image& frame, std::uint16_t delayNumerator, std::uint16_t delayDenominator)
{
    if (frame.pixelWidth() != m_width || frame.pixelHeight() != m_height)
        return makeImageIOError(ImageIOError::encodingFailed, "An animation frame is " + std::to_string(frame.pixelWidth()) + " × " + std::to_string(frame.pixelHeight()) + " pixels; the animation is " + std::to_string(m_width) + " × " + std::to_string(m_height) + ".");
    if (m_frames.size() >= 0x7fffffffu / 4)
        return makeImageIOError(ImageIOError::encodingFailed, "The animation has too many frames.");
    auto compressed = deflate(filteredRows(frame));
    if (!compressed)
        return makeImageIOError(ImageIOError::encodingFailed, "An animation frame could not be compressed.");
    m_frames.push_back({ std::move(*compressed), delayNumerator, delayDenominator });
    return Success {};
}

ErrorOr<std::vector<std::uint8_t>> APNGWriter::finish() const
{
    if (m_frames.empty())
        return makeImageIOError(ImageIOError::encodingFailed, "An animated PNG needs at least one frame.");
    std::vector<std::uint8_t> out(std::begin(pngSignature), std::end(pngSignature));

    std::vector<std::uint8_t> ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(m_width));
    putU32(ihdr, static_cast<std::uint32_t>(m_height));
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 }); // 8 bits, RGBA, deflate, adaptive filters, no interlace
    putChunk(out, "IHDR", ihdr);

    std::vector<std::uint8_t> actl;
    putU32(actl, static_cast<std::uint32_t>(m_frames.size()));
    putU32(actl, m_loops);
    putChunk(out, "acTL", actl);

    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& frame = m_frames[i];
        std::vector<std::uint8_t> fctl;
        putU32(fctl, sequence++);
        putU32(fctl, static_cast<std::uint32_t>(m_width));
        putU32(fctl, static_cast<std::uint32_t>(m_height));
        putU32(fctl, 0); // x offset
        putU32(fctl, 0); // y offset
        putU16(fctl, frame.delayNumerator);
        putU16(fctl, frame.delayDenominator);
        fctl.push_back(0); // dispose: none
        fctl.push_back(0); // blend: source (every frame replaces the canvas)
        putChunk(out, "fcTL", fctl);
        for (std::size_t offset = 0; offset < frame.compressed.size(); offset += maxChunkData) {
            const auto begin = frame.compressed.begin() + static_cast<std::ptrdiff_t>(offset);
            const auto end = frame.compressed.begin() + static_cast<std::ptrdiff_t>(std::min(frame.compressed.size(), offset + maxChunkData));
            std::vector<std::uint8_t> data;
            if (i == 0) {
                data.assign(begin, end);
                putChunk(out, "IDAT", data);
            } else {
                putU32(data, sequence++);
                data.insert(data.end(), begin, end);
                putChunk(out, "fdAT", data);
            }
        }
    }
    putChunk(out, "IEND", {});
    return out;
}

} // namespace platform
