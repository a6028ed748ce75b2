#include "Platform/Graphics/BilinearImageOver.h"

#include "Platform/Graphics/BilinearSample.h"
#include "Platform/Graphics/PixelWordOver.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr std::int64_t fixedOne = 1 << 16;
constexpr int weightBits = 7;

// 16.16 fixed point, rounded to the nearest, within a range that leaves
// room for a row's steps.
std::int64_t toFixed(double value)
{
    constexpr double limit = 1e12;
    return static_cast<std::int64_t>(std::llround(std::clamp(value, -limit, limit) * fixedOne));
}

// Byte-wise sum, each byte held at 255.
std::uint32_t saturatingSum(std::uint32_t a, std::uint32_t b)
{
    auto pair = [](std::uint32_t x, std::uint32_t y) {
        std::uint32_t t = x + y;
        t |= 0x01000100 - ((t >> 8) & 0x00ff00ff);
        return t & 0x00ff00ff;
    };
    return pair(a & 0x00ff00ff, b & 0x00ff00ff) | (pair((a >> 8) & 0x00ff00ff, (b >> 8) & 0x00ff00ff) << 8);
}

} // namespace

void layBilinearImageOver(const PixelWords& target, const std::vector<PixelRect>& boxes, const PixelWords& image, const AffineTransform& targetToImage,
    std::uint32_t alpha)
{
    if (!target.rows || !image.rows || image.width <= 0 || image.height <= 0 || alpha == 0)
        return;
    alpha = std::min<std::uint32_t>(alpha, 255);
    const std::int64_t ux = toFixed(targetToImage.a), uy = toFixed(targetToImage.b);
    auto pixel = [&](std::int64_t x, std::int64_t y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= image.width || y >= image.height ? 0 : image.row(int(y))[x];
    };
    for (const PixelRect& box : boxes) {
        const PixelRect within = box.intersection({ 0, 0, target.width, target.height });
        for (int y = within.top; y < within.bottom; ++y) {
            std::uint32_t* out = target.row(y);
            const Point start = targetToImage.apply(Point { within.left + 0.5, y + 0.5 });
            std::int64_t vx = toFixed(start.x), vy = toFixed(start.y);
            for (int x = within.left; x < within.right; ++x, vx += ux, vy += uy) {
                const std::int64_t x1 = vx - fixedOne / 2, y1 = vy - fixedOne / 2;
                const std::int64_t ix = x1 >> 16, iy = y1 >> 16;
                if (ix < -1 || iy < -1 || ix >= image.width || iy >= image.height)
                    continue;
                std::uint32_t tl, tr, bl, br;
                if (ix >= 0 && iy >= 0 && ix + 1 < image.width && iy + 1 < image.height) {
                    const std::uint32_t* upper = image.row(int(iy)) + ix;
                    const std::uint32_t* lower = image.row(int(iy) + 1) + ix;
                    tl = upper[0], tr = upper[1], bl = lower[0], br = lower[1];
                } else {
                    tl = pixel(ix, iy), tr = pixel(ix + 1, iy), bl = pixel(ix, iy + 1), br = pixel(ix + 1, iy + 1);
                }
                if ((tl | tr | bl | br) == 0)
                    continue;
                const int distx = int((x1 >> (16 - weightBits)) & ((1 << weightBits) - 1));
                const int disty = int((y1 >> (16 - weightBits)) & ((1 << weightBits) - 1));
                std::uint32_t s = bilinearSample(tl, tr, bl, br, distx, disty);
                if (alpha < 255)
                    s = scaledPixelWord(s, alpha);
                if (s == 0)
                    continue;
                out[x] = saturatingSum(s, scaledPixelWord(out[x], 255 - (s >> 24)));
            }
        }
    }
}

} // namespace platform
