/*
 * Converts premultiplied pixels to straight R, G, B, A bytes by looking each colour sample up in a
 * 256 by 256 table, with the alpha choosing the row and the premultiplied value the column. Both
 * converters and the row accessor share that one table, which is filled by whichever of them is
 * called first.
 */
#include "Platform/Graphics/Unpremultiply.h"

#include <array>
#include <cstring>
#include <endian.h>
#include <cstddef>

namespace platform {

namespace {

using Table = std::array<std::array<std::uint8_t, 256>, 256>;

const Table& table()
{
    static const Table values = [] {
        Table t {};
        for (std::uint32_t a = 0; a < 256; ++a)
            for (std::uint32_t v = 0; v < 256; ++v)
                t[a][v] = unpremultipliedSample(v, a);
        return t;
    }();
    return values;
}

} // namespace

const std::uint8_t* unpremultiplyRow(std::uint8_t alpha)
{
    return table()[alpha].data();
}

void unpremultiplyARGB32ToRGBA(const std::uint32_t* in, std::uint8_t* out, int count)
{
    const Table& t = table();
    for (int x = 0; x < count; ++x, out += 4) {
        const std::uint32_t v = in[x];
        const std::uint32_t a = v >> 24;
        if (a == 255) {
            // Opaque pixels are straight already: only the byte order changes.
            const std::uint32_t rgba = htole32((v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16));
            std::memcpy(out, &rgba, 4);
            continue;
        }
        // Row 0 holds only zeros, so a pixel of alpha 0 becomes four zero bytes. At alpha 128 a
        // sample of 64 becomes (64 × 255 + 64) / 128 = 128.
        const auto& row = t[a];
        out[0] = row[(v >> 16) & 0xff];
        out[1] = row[(v >> 8) & 0xff];
        out[2] = row[v & 0xff];
        out[3] = static_cast<std::uint8_t>(a);
    }
}

void unpremultiplyRGBAToRGBA(const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    const Table& t = table();
    for (std::size_t i = 0; i < count * 4; i += 4) {
        const std::uint8_t a = in[i + 3];
        const auto& row = t[a];
        out[i] = row[in[i]];
        out[i + 1] = row[in[i + 1]];
        out[i + 2] = row[in[i + 2]];
        out[i + 3] = a;
    }
}

} // namespace platform
