/*
 * Finds the changed box by closing in from outside: whole rows are dropped from the top and the
 * bottom, then the rows left over narrow the sides. A size mismatch and shared storage are
 * answered first, without reading pixel bytes.
 */
#include "Platform/Graphics/ImageDifference.h"

#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

std::optional<PixelRect> changedPixels(const Image& last, const Image& next)
{
    const int width = next.pixelWidth(), height = next.pixelHeight();
    if (last.pixelWidth() != width || last.pixelHeight() != height)
        return std::nullopt;
    if (last.storedBytes() == next.storedBytes())
        return PixelRect {};
    // Pixels kept in the same order compare as kept; otherwise as RGBA8.
    const bool sameOrder = last.pixelOrder() == next.pixelOrder();
    const std::uint8_t* lastBytes = sameOrder ? last.storedBytes() : last.data();
    const std::uint8_t* nextBytes = sameOrder ? next.storedBytes() : next.data();
    const std::size_t rowBytes = std::size_t(next.bytesPerRow());
    auto row = [&](const std::uint8_t* bytes, int y) { return bytes + std::size_t(y) * rowBytes; };
    auto rowDiffers = [&](int y) { return std::memcmp(row(lastBytes, y), row(nextBytes, y), rowBytes) != 0; };
    int top = 0;
    while (top < height && !rowDiffers(top))
        ++top;
    if (top == height)
        return PixelRect {};
    int bottom = height;
    // The row at `top` is known to differ, so this stops at `top + 1` at the latest.
    while (bottom > top && !rowDiffers(bottom - 1))
        --bottom;
    auto same = [&](int y, int x) { return std::memcmp(row(lastBytes, y) + std::size_t(x) * 4, row(nextBytes, y) + std::size_t(x) * 4, 4) == 0; };
    // Starting inverted lets the first row set both sides. Later scans stop at the edges found so
    // far, since pixels inside cannot widen the box: with left 3 and right 7 of 10 columns, a row
    // tests at most columns 0 to 2 and 9 to 7.
    int left = width, right = 0;
    for (int y = top; y < bottom; ++y) {
        int x = 0;
        while (x < left && same(y, x))
            ++x;
        left = std::min(left, x);
        int end = width;
        while (end > right && same(y, end - 1))
            --end;
        right = std::max(right, end);
    }
    return PixelRect { left, top, std::max(left, right), bottom };
}

} // namespace platform
