#include "Platform/Graphics/BilinearSample.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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
