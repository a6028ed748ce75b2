#include "Platform/Graphics/BilinearImageOver.h"
#include "Platform/Graphics/BilinearSample.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace BilinearSampleTests {

namespace {

// Four premultiplied neighbours: the extremes where a rounding or a carry
// between channels would show (full white beside clear, each channel alone
// at 255, translucent levels just past a step).
struct BilinearNeighbours {
    const char* name;
    std::array<std::uint32_t, 4> words; // top-left, top-right, bottom-left, bottom-right
};

const BilinearNeighbours bilinearNeighbourCases[] = {
    { "opaque white", { 0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu } },
    { "white beside clear", { 0xffffffffu, 0, 0, 0xffffffffu } },
    { "clear beside white", { 0, 0xffffffffu, 0xffffffffu, 0 } },
    { "one channel each", { 0xff000000u, 0x00ff0000u, 0x0000ff00u, 0x000000ffu } },
    { "translucent ice", { 0x80406080u, 0x7f3f5f7fu, 0x01010101u, 0xfe80c0feu } },
    { "odd levels", { 0x81018101u, 0x03020100u, 0xfffefdfcu, 0x7f7f7f7fu } },
};

} // namespace

#if defined(__SSE2__)
// The side-by-side sample must give every byte the one-word sample gives, at
// every one of the 128 × 128 weights: the sampler's output is compared with
// the drawing system's pixels elsewhere, so one level off here is a seam.
TEST(BilinearSample, SideBySideChannelsMatchTheOneWordSampleAtEveryWeight)
{
    for (const auto& test : bilinearNeighbourCases) {
        SCOPED_TRACE(test.name);
        const auto& w = test.words;
        int mismatches = 0;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                const std::uint32_t expected = platform::bilinearSampleWords(w[0], w[1], w[2], w[3], x, y);
                const std::uint32_t sampled = platform::bilinearSampleWordsSse2(w[0], w[1], w[2], w[3], x, y);
                if (sampled != expected && ++mismatches <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << sampled << " instead of " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}
#endif

// At no offset the sample is the top-left word, and halfway between a word
// and clear every byte is halved, rounded down.
TEST(BilinearSample, LandsOnPixelsAndHalvesBetweenThem)
{
    for (const auto& test : bilinearNeighbourCases) {
        SCOPED_TRACE(test.name);
        const auto& w = test.words;
        EXPECT_EQ(platform::bilinearSample(w[0], w[1], w[2], w[3], 0, 0), w[0]);
        const std::uint32_t halved = (w[0] >> 1) & 0x7f7f7f7fu;
        EXPECT_EQ(platform::bilinearSample(w[0], 0, 0, 0, 64, 0), halved);
        EXPECT_EQ(platform::bilinearSample(w[0], 0, 0, 0, 0, 64), halved);
    }
}

namespace {

// A 5 × 4 image with ink up to its edge, every word different, so a pixel
// read from the wrong place or left out shows.
std::vector<std::uint32_t> bilinearEdgeInk()
{
    std::vector<std::uint32_t> words(5 * 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto level = static_cast<std::uint32_t>(0x40 + i * 9);
        words[i] = (level << 24) | ((level * 3 / 4) << 16) | ((level / 2) << 8) | (level / 3);
    }
    return words;
}

// What a clear target holds after the image is laid over it: each pixel the
// sample at its centre, the centres one step of the transform apart along a
// row in 65536ths, nothing outside the image.
std::uint32_t bilinearExpected(const std::vector<std::uint32_t>& ink, const platform::AffineTransform& t, int x, int y, int left)
{
    const platform::Point start = t.apply(platform::Point { left + 0.5, y + 0.5 });
    const std::int64_t vx = std::llround(start.x * 65536) + std::int64_t(x - left) * std::llround(t.a * 65536);
    const std::int64_t vy = std::llround(start.y * 65536) + std::int64_t(x - left) * std::llround(t.b * 65536);
    const std::int64_t x1 = vx - 32768, y1 = vy - 32768;
    auto word = [&](std::int64_t px, std::int64_t py) -> std::uint32_t {
        return px < 0 || py < 0 || px >= 5 || py >= 4 ? 0 : ink[std::size_t(py * 5 + px)];
    };
    const std::int64_t ix = x1 >> 16, iy = y1 >> 16;
    return platform::bilinearSampleWords(word(ix, iy), word(ix + 1, iy), word(ix, iy + 1), word(ix + 1, iy + 1), int((x1 >> 9) & 127), int((y1 >> 9) & 127));
}

struct BilinearPlacement {
    const char* name;
    platform::AffineTransform targetToImage;
};

} // namespace

// Every target pixel whose sample reaches the image, and only those, takes
// the sample: rows that run into, across and out of the image at any slant,
// backwards, straight down (no step along x) and straight across.
TEST(BilinearSample, LaysEverySampleThatReachesTheImageAndNoOther)
{
    using platform::AffineTransform;
    const BilinearPlacement placements[] = {
        { "shifted", AffineTransform::makeTranslation(-6.3, -7.8) },
        { "enlarged", AffineTransform::makeScale(0.37, 0.29).translated(-3.1, -4.4) },
        { "shrunk", AffineTransform::makeScale(1.6, 1.3).translated(-1.2, -0.7) },
        { "slanted", AffineTransform::makeRotation(0.3).scaled(0.4, 0.4).translated(-7, -9) },
        { "backwards", AffineTransform::makeRotation(2.0).scaled(0.35, 0.35).translated(-12, -6) },
        { "upside down", AffineTransform::makeRotation(3.14159265358979).scaled(0.3, 0.3).translated(-10, -9) },
        { "straight down", AffineTransform { 0, 0.3, -0.3, 0, 8, -1.5 } },
        { "steep", AffineTransform::makeRotation(-1.2).scaled(0.5, 0.5).translated(-4, -14) },
    };
    auto ink = bilinearEdgeInk();
    const platform::PixelWords image { ink.data(), 5, 4, 5 * 4 };
    constexpr int size = 24;
    const std::vector<platform::PixelRect> boxes { { 1, 0, size - 2, size } };
    for (const auto& test : placements) {
        SCOPED_TRACE(test.name);
        std::vector<std::uint32_t> pixels(size * size, 0);
        const platform::PixelWords target { pixels.data(), size, size, size * 4 };
        platform::layBilinearImageOver(target, boxes, image, test.targetToImage, 255);
        int laid = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inBox = x >= 1 && x < size - 2;
                const std::uint32_t expected = inBox ? bilinearExpected(ink, test.targetToImage, x, y, 1) : 0;
                ASSERT_EQ(pixels[std::size_t(y * size + x)], expected) << "at " << x << "," << y;
                laid += expected != 0;
            }
        }
        EXPECT_GT(laid, 10);
    }
}

} // namespace BilinearSampleTests
