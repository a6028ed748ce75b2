#pragma once

#include "Platform/Graphics/BitmapContext.h"

#include <cstdint>
#include <vector>

namespace hv::test {

// A bitmap's premultiplied pixel words, top row first, for comparing two
// drawings byte for byte.
inline std::vector<std::uint32_t> bitmapWords(const platform::BitmapContext& bitmap)
{
    const auto pixels = bitmap.premultipliedPixels();
    std::vector<std::uint32_t> words;
    for (int y = 0; y < pixels.height; ++y)
        words.insert(words.end(), pixels.row(y), pixels.row(y) + pixels.width);
    return words;
}

} // namespace hv::test
