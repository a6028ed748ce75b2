#pragma once

// Internal to the graphics module: turning premultiplied samples back into
// straight ones without a division per sample.

#include <cstddef>
#include <cstdint>

namespace platform {

// The straight value of premultiplied sample v at alpha a, rounded to
// nearest: min(255, (v × 255 + a / 2) / a), and 0 at alpha 0.
inline std::uint8_t unpremultipliedSample(std::uint32_t v, std::uint32_t a)
{
    if (a == 0)
        return 0;
    const std::uint32_t straight = (v * 255 + a / 2) / a;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

// The same values as a table: row a holds unpremultipliedSample(v, a) for
// every v. 64 KiB, filled once.
const std::uint8_t* unpremultiplyRow(std::uint8_t alpha);

// Writes `count` pixels of premultiplied native-endian 0xAARRGGBB words as
// straight R, G, B, A bytes.
void unpremultiplyARGB32ToRGBA(const std::uint32_t* in, std::uint8_t* out, int count);

// The same from premultiplied R, G, B, A bytes (an Image's layout).
void unpremultiplyRGBAToRGBA(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

} // namespace platform
