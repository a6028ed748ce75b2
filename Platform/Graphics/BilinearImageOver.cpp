#include "Platform/Graphics/BilinearImageOver.h"

#include "Platform/Graphics/BilinearSample.h"
#include "Platform/Graphics/PixelWordOver.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

// a / b rounded down, for b > 0.
std::int64_t floorDivided(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return a % b != 0 && a < 0 ? q - 1 : q;
}

// The steps [begin, end) of a row, among its first `count`.
struct StepRange {
    int begin = 0;
    int end = 0;

    StepRange within(const StepRange& other) const
    {
        const int b = std::max(begin, other.begin);
        return { b, std::max(b, std::min(end, other.end)) };
    }
};

// The steps k of a row at which start + k × step lies in [low, high), so a
// row works out once where it meets the image instead of asking at every
// pixel; the same pixels as asking.
StepRange stepsBetween(std::int64_t start, std::int64_t step, std::int64_t low, std::int64_t high, int count)
{
    std::int64_t first = 0, last = 0;
    if (step == 0) {
        last = start >= low && start < high ? count : 0;
    } else if (step > 0) {
        first = -floorDivided(start - low, step);
        last = -floorDivided(start - high, step);
    } else {
        first = floorDivided(start - high, -step) + 1;
        last = floorDivided(start - low, -step) + 1;
    }
    const auto clamped = [count](std::int64_t k) { return static_cast<int>(std::clamp<std::int64_t>(k, 0, count)); };
    return StepRange { clamped(first), clamped(last) }.within({ 0, count });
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
    // Lays the sample at (vx, vy) over `into`; `inside` says its four
    // image pixels all lie in the image.
    auto lay = [&](std::uint32_t& into, std::int64_t vx, std::int64_t vy, auto inside) {
        const std::int64_t x1 = vx - fixedOne / 2, y1 = vy - fixedOne / 2;
        const std::int64_t ix = x1 >> 16, iy = y1 >> 16;
        std::uint32_t tl, tr, bl, br;
        if constexpr (decltype(inside)::value) {
            const std::uint32_t* upper = image.row(int(iy)) + ix;
            const std::uint32_t* lower = image.row(int(iy) + 1) + ix;
            tl = upper[0], tr = upper[1], bl = lower[0], br = lower[1];
        } else {
            tl = pixel(ix, iy), tr = pixel(ix + 1, iy), bl = pixel(ix, iy + 1), br = pixel(ix + 1, iy + 1);
        }
        if ((tl | tr | bl | br) == 0)
            return;
        const int distx = int((x1 >> (16 - weightBits)) & ((1 << weightBits) - 1));
        const int disty = int((y1 >> (16 - weightBits)) & ((1 << weightBits) - 1));
        std::uint32_t s = bilinearSample(tl, tr, bl, br, distx, disty);
        if (alpha < 255)
            s = scaledPixelWord(s, alpha);
        if (s != 0)
            into = saturatingSum(s, scaledPixelWord(into, 255 - (s >> 24)));
    };
    // A sample reads the image while its top-left pixel lies from one before
    // the first to the last, and only inside it from the first to the one
    // before the last; as centres, half a pixel further on.
    const std::int64_t half = fixedOne / 2;
    const std::int64_t w = image.width, h = image.height;
    for (const PixelRect& box : boxes) {
        const PixelRect within = box.intersection({ 0, 0, target.width, target.height });
        const int count = within.right - within.left;
        for (int y = within.top; y < within.bottom && count > 0; ++y) {
            std::uint32_t* out = target.row(y) + within.left;
            const Point start = targetToImage.apply(Point { within.left + 0.5, y + 0.5 });
            const std::int64_t vx = toFixed(start.x), vy = toFixed(start.y);
            const StepRange reads = stepsBetween(vx, ux, half - fixedOne, w * fixedOne + half, count)
                                        .within(stepsBetween(vy, uy, half - fixedOne, h * fixedOne + half, count));
            const StepRange inside = stepsBetween(vx, ux, half, (w - 1) * fixedOne + half, count)
                                         .within(stepsBetween(vy, uy, half, (h - 1) * fixedOne + half, count))
                                         .within(reads);
            const int insideBegin = inside.begin < inside.end ? inside.begin : reads.end;
            const int insideEnd = inside.begin < inside.end ? inside.end : reads.end;
            for (int k = reads.begin; k < insideBegin; ++k)
                lay(out[k], vx + k * ux, vy + k * uy, std::false_type {});
            for (int k = insideBegin; k < insideEnd; ++k)
                lay(out[k], vx + k * ux, vy + k * uy, std::true_type {});
            for (int k = insideEnd; k < reads.end; ++k)
                lay(out[k], vx + k * ux, vy + k * uy, std::false_type {});
        }
    }
}

} // namespace platform
