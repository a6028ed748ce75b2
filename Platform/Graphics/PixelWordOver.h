#pragma once

#include <cstdint>

namespace platform {

// Source-over of premultiplied 0xAARRGGBB words for drawing straight into a
// bitmap's pixels, rounded as the drawing system rounds a solid colour laid
// through a coverage mask, so that shapes drawn either way meet without seams.

// Each byte of a premultiplied word times b / 255, rounded.
inline std::uint32_t scaledPixelWord(std::uint32_t word, std::uint32_t b)
{
    auto pair = [b](std::uint32_t p) {
        const std::uint32_t t = p * b + 0x00800080;
        return ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
    };
    return pair(word & 0x00ff00ff) | (pair((word >> 8) & 0x00ff00ff) << 8);
}

// A premultiplied source at `level` 255ths of its strength.
inline std::uint32_t laidPixelWord(std::uint32_t source, std::uint32_t level)
{
    return level >= 255 ? source : scaledPixelWord(source, level);
}

// Source-over of an already scaled premultiplied word: premultiplied, so
// the sum never passes 255 a byte.
inline void layLaidPixelWord(std::uint32_t& target, std::uint32_t laid)
{
    target = laid >= 0xff000000u ? laid : laid + scaledPixelWord(target, 255 - (laid >> 24));
}

// `source` laid over `target`, `level` 255ths covered.
inline void layPixelWordOver(std::uint32_t& target, std::uint32_t source, std::uint32_t level)
{
    layLaidPixelWord(target, laidPixelWord(source, level));
}

} // namespace platform
