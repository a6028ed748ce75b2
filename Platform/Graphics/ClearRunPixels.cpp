/*
 * Packs an image's pixels into one flat list of 32-bit words and rebuilds the image from it.
 * Packing writes, row by row, a clear count, an inked count and then the inked words; unpacking
 * starts from zeroed bytes, so it only steps over clear runs. No row offsets are stored, so both
 * sides must end their runs at the row's edge.
 */
#include "Platform/Graphics/ClearRunPixels.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

std::uint32_t wordAt(const std::uint8_t* row, std::size_t x)
{
    std::uint32_t word;
    // Copied rather than read through a cast pointer, as a byte address need not be aligned for a
    // 32-bit read.
    std::memcpy(&word, row + x * 4, sizeof word);
    return word;
}

} // namespace

ClearRunPixels::ClearRunPixels(const Image& image)
    : m_width(image.pixelWidth())
    , m_height(image.pixelHeight())
    , m_order(image.pixelOrder())
    , m_pointSize(image.pointSize())
{
}

ClearRunPixels ClearRunPixels::pack(const Image& image)
{
    ClearRunPixels packed(image);
    const auto width = static_cast<std::size_t>(image.pixelWidth());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // Steps by the image's own stride, while unpack() writes rows of exactly width * 4 bytes:
        // any padding is left behind.
        const std::uint8_t* row = image.storedBytes() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow());
        std::size_t x = 0;
        while (x < width) {
            const std::size_t clearFrom = x;
            while (x < width && wordAt(row, x) == 0)
                ++x;
            const std::size_t inkedFrom = x;
            while (x < width && wordAt(row, x) != 0)
                ++x;
            // Five pixels clear, clear, A, B, clear give 2, 2, A, B, 1, 0.
            packed.m_words.push_back(static_cast<std::uint32_t>(inkedFrom - clearFrom));
            packed.m_words.push_back(static_cast<std::uint32_t>(x - inkedFrom));
            for (std::size_t i = inkedFrom; i < x; ++i)
                packed.m_words.push_back(wordAt(row, i));
        }
    }
    packed.m_words.shrink_to_fit();
    return packed;
}

std::optional<Image> ClearRunPixels::unpack() const
{
    if (!Image::sizeIsAllowed(m_width, m_height))
        return std::nullopt;
    const auto width = static_cast<std::size_t>(m_width);
    std::vector<std::uint8_t> bytes(width * static_cast<std::size_t>(m_height) * 4, 0);
    std::size_t next = 0;
    for (std::size_t y = 0; y < static_cast<std::size_t>(m_height); ++y) {
        std::uint8_t* row = bytes.data() + y * width * 4;
        // Counts are checked against the row and the words held, so a run
        // can never write past either.
        for (std::size_t x = 0; x < width && next + 2 <= m_words.size();) {
            const std::size_t clear = std::min<std::size_t>(m_words[next], width - x);
            x += clear;
            // Relies on x being past the clear run already; the 2 taken off is this pair of
            // counts.
            const std::size_t inked = std::min({ static_cast<std::size_t>(m_words[next + 1]), width - x, m_words.size() - next - 2 });
            next += 2;
            std::memcpy(row + x * 4, m_words.data() + next, inked * 4);
            next += inked;
            x += inked;
        }
    }
    return Image::make(m_width, m_height, std::move(bytes), m_order, m_pointSize);
}

} // namespace platform
