#include "Platform/Graphics/ResampledImageCache.h"

#include "Platform/Graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ResampledImageCacheTests {

using namespace platform;

namespace {

// A 64 × 32 image with a diagonal ramp, so every resampling has detail to lose.
Image ramp()
{
    std::vector<std::uint8_t> pixels(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto value = static_cast<std::uint8_t>((x * 4 + y * 2) % 256);
            const std::size_t at = static_cast<std::size_t>((y * 64 + x) * 4);
            pixels[at] = value;
            pixels[at + 1] = static_cast<std::uint8_t>(value / 2);
            pixels[at + 2] = 0;
            pixels[at + 3] = 255;
        }
    return *Image::make(64, 32, std::move(pixels), { 32, 16 });
}

// A 64 × 32 image clear but for a lit block in its middle.
Image mostlyClear()
{
    std::vector<std::uint8_t> pixels(64 * 32 * 4, 0);
    for (int y = 12; y < 20; ++y)
        for (int x = 24; x < 40; ++x) {
            const std::size_t at = static_cast<std::size_t>((y * 64 + x) * 4);
            pixels[at] = static_cast<std::uint8_t>(x * 5);
            pixels[at + 3] = 255;
        }
    return *Image::make(64, 32, std::move(pixels), { 32, 16 });
}

} // namespace

TEST(ResampledImageCache, GivesTheSamePixelsAsResamplingAnewAndKeepsThem)
{
    ResampledImageCache cache(4);
    const Image source = ramp();
    const Image first = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
    const Image uncached = ResampledImageCache::resample(source, 20, 10, InterpolationQuality::automatic);
    EXPECT_EQ(first.pixelWidth(), 20);
    EXPECT_EQ(first.pixelHeight(), 10);
    EXPECT_EQ(first.pointSize(), source.pointSize());
    EXPECT_EQ(first.pixels(), uncached.pixels());
    const Image again = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
    EXPECT_EQ(again.data(), first.data()); // the kept copy, not a new one
    EXPECT_EQ(cache.size(), 1u);
}

TEST(ResampledImageCache, TellsSourcesSizesAndQualitiesApart)
{
    ResampledImageCache cache(8);
    const Image source = ramp();
    const Image other = ramp(); // same picture, other pixels
    const Image small = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
    EXPECT_NE(cache.resampled(other, 20, 10, InterpolationQuality::automatic).data(), small.data());
    EXPECT_NE(cache.resampled(source, 21, 10, InterpolationQuality::automatic).data(), small.data());
    EXPECT_NE(cache.resampled(source, 20, 10, InterpolationQuality::high).data(), small.data());
    EXPECT_EQ(cache.size(), 4u);
    // The source's own size needs no copy.
    EXPECT_EQ(cache.resampled(source, 64, 32, InterpolationQuality::automatic).data(), source.data());
}

TEST(ResampledImageCache, HoldsAtMostItsCapacityAndForgetsTheLeastRecentlyUsed)
{
    ResampledImageCache cache(2);
    const Image source = ramp();
    const Image a = cache.resampled(source, 10, 5, InterpolationQuality::automatic);
    const Image b = cache.resampled(source, 12, 6, InterpolationQuality::automatic);
    EXPECT_EQ(cache.resampled(source, 10, 5, InterpolationQuality::automatic).data(), a.data()); // a is now the most recent
    cache.resampled(source, 14, 7, InterpolationQuality::automatic); // pushes out b
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.resampled(source, 10, 5, InterpolationQuality::automatic).data(), a.data());
    EXPECT_NE(cache.resampled(source, 12, 6, InterpolationQuality::automatic).data(), b.data());
    EXPECT_EQ(cache.size(), 2u);
}

TEST(ResampledImageCache, ClearForgetsEveryCopy)
{
    ResampledImageCache cache(4);
    const Image source = ramp();
    const Image kept = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    const Image remade = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
    EXPECT_NE(remade.data(), kept.data());
    EXPECT_EQ(remade.pixels(), kept.pixels());
}

// A part of an image is cut out only to make its copy: the copy is the cut
// part resampled anew, the part at its own size is the cut part, kept, and
// the whole image is kept once, however many of its parts are asked for.
TEST(ResampledImageCache, APartsCopyIsTheCutPartResampled)
{
    const Image source = ramp();
    struct Case {
        const char* name;
        Rect part;
        int width, height;
    };
    const Case cases[] = {
        { "a left part, smaller", { 0, 0, 24, 32 }, 10, 13 },
        { "a middle part, smaller", { 24, 0, 17, 32 }, 7, 13 },
        { "a corner, larger", { 40, 8, 24, 24 }, 30, 30 },
        { "a part at its own size", { 10, 4, 20, 12 }, 20, 12 },
        { "no part: the whole image", {}, 20, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResampledImageCache cache(4);
        const auto copy = cache.resampled(source, c.part, c.width, c.height, InterpolationQuality::automatic);
        ASSERT_TRUE(copy);
        const Image cut = c.part.isEmpty() ? source : *source.cropped(c.part);
        const Image expected = ResampledImageCache::resample(cut, c.width, c.height, InterpolationQuality::automatic);
        EXPECT_EQ(copy->pixels(), expected.pixels());
        EXPECT_EQ(copy->pointSize(), cut.pointSize());
        EXPECT_TRUE(cache.holdsCopyOf(source, c.part, c.width, c.height, InterpolationQuality::automatic));
        EXPECT_EQ(cache.resampled(source, c.part, c.width, c.height, InterpolationQuality::automatic)->data(), copy->data());
        // Another part of the same size is another copy.
        EXPECT_FALSE(cache.holdsCopyOf(source, { 1, 1, 1, 1 }, c.width, c.height, InterpolationQuality::automatic));
        EXPECT_EQ(cache.byteCount(), std::size_t(c.width) * std::size_t(c.height) * 4);
    }
    ResampledImageCache cache(4);
    EXPECT_FALSE(cache.resampled(source, { 70, 0, 8, 8 }, 4, 4, InterpolationQuality::automatic)); // outside the image
}

// A caller that is done with a span of lookups lets go of the copies not
// asked for since its mark; those asked for again after it stay as they are.
TEST(ResampledImageCache, ForgetsTheCopiesNotAskedForSinceAMark)
{
    ResampledImageCache cache(8);
    const Image source = ramp();
    const Image old = cache.resampled(source, 10, 5, InterpolationQuality::automatic);
    const Image again = cache.resampled(source, 12, 6, InterpolationQuality::automatic);
    const auto mark = cache.lookupCount();
    const Image fresh = cache.resampled(source, 14, 7, InterpolationQuality::automatic);
    cache.resampled(source, 12, 6, InterpolationQuality::automatic);
    cache.forgetUnusedSince(mark);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.resampled(source, 14, 7, InterpolationQuality::automatic).data(), fresh.data());
    EXPECT_EQ(cache.resampled(source, 12, 6, InterpolationQuality::automatic).data(), again.data());
    const Image remade = cache.resampled(source, 10, 5, InterpolationQuality::automatic);
    EXPECT_NE(remade.data(), old.data());
    EXPECT_EQ(remade.pixels(), old.pixels());
}

// Of the copies not asked for since the mark, the smallest are kept while
// they fit in the spare bytes together; the larger ones go.
TEST(ResampledImageCache, KeepsTheSmallestUnusedCopiesWithinTheSpareBytes)
{
    const Image source = ramp();
    const std::size_t tiny = 4 * 2 * 4, small = 8 * 4 * 4, large = 40 * 20 * 4;
    struct Case {
        const char* name;
        std::size_t spare;
        bool keepsTiny, keepsSmall, keepsLarge;
    };
    const Case cases[] = {
        { "no spare bytes", 0, false, false, false },
        { "room for the tiny one", tiny + small - 1, true, false, false },
        { "room for both small ones", tiny + small, true, true, false },
        { "room for all", tiny + small + large, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResampledImageCache cache(8);
        const Image l = cache.resampled(source, 40, 20, InterpolationQuality::automatic);
        const Image t = cache.resampled(source, 4, 2, InterpolationQuality::automatic);
        const Image s = cache.resampled(source, 8, 4, InterpolationQuality::automatic);
        const auto mark = cache.lookupCount();
        const Image used = cache.resampled(source, 20, 10, InterpolationQuality::automatic);
        EXPECT_EQ(cache.byteCount(), tiny + small + large + 20 * 10 * 4);
        cache.forgetUnusedSince(mark, c.spare);
        EXPECT_TRUE(cache.holds(used));
        EXPECT_EQ(cache.holds(t), c.keepsTiny);
        EXPECT_EQ(cache.holds(s), c.keepsSmall);
        EXPECT_EQ(cache.holds(l), c.keepsLarge);
    }
}

// A spare copy of a mostly clear picture waits packed: it takes less than
// its image's bytes, still counts as kept, and comes back with the same
// pixels when asked for, then stays an image while it is used.
TEST(ResampledImageCache, ASpareCopyWaitsPackedAndComesBackTheSame)
{
    ResampledImageCache cache(8);
    const Image source = mostlyClear();
    const Image spare = cache.resampled(source, 40, 20, InterpolationQuality::high);
    const std::vector<std::uint8_t> sparePixels = spare.pixels();
    const auto mark = cache.lookupCount();
    const Image used = cache.resampled(source, 20, 10, InterpolationQuality::high);
    cache.forgetUnusedSince(mark, 40 * 20 * 4);
    EXPECT_TRUE(cache.holdsCopyOf(source, {}, 40, 20, InterpolationQuality::high));
    EXPECT_FALSE(cache.holds(spare));
    EXPECT_LT(cache.byteCount(), std::size_t(40 * 20 * 4 + 20 * 10 * 4));
    const Image back = cache.resampled(source, 40, 20, InterpolationQuality::high);
    EXPECT_EQ(back.pixels(), sparePixels);
    EXPECT_EQ(back.pixelOrder(), spare.pixelOrder());
    EXPECT_EQ(back.pointSize(), spare.pointSize());
    EXPECT_TRUE(cache.holds(back));
    EXPECT_EQ(cache.resampled(source, 40, 20, InterpolationQuality::high).storedBytes(), back.storedBytes());
    EXPECT_EQ(cache.byteCount(), std::size_t(40 * 20 * 4 + 20 * 10 * 4));
}

// A copy kept as a bitmap has resample()'s pixels at the source's point size,
// and drawing it gives the bytes drawing the resampled image gives, at a
// place and size that are not whole pixels.
TEST(ResampledImageCache, AResampledBitmapDrawsAsTheResampledImage)
{
    const Image source = ramp();
    for (const auto& [width, height] : { std::pair { 22, 11 }, std::pair { 50, 25 } }) {
        SCOPED_TRACE(width);
        const auto kept = ResampledImageCache::resampleToBitmap(source, width, height, InterpolationQuality::medium);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->size(), source.pointSize());
        const Image image = ResampledImageCache::resample(source, width, height, InterpolationQuality::medium);
        EXPECT_EQ(kept->makeImage().pixels(), image.pixels());
        auto viaImage = BitmapContext::make(80, 60);
        auto viaBitmap = BitmapContext::make(80, 60);
        const Rect place { 3.25, 7.5, 31.3, 15.2 };
        for (BitmapContext* frame : { viaImage.get(), viaBitmap.get() })
            frame->setInterpolationQuality(InterpolationQuality::none);
        viaImage->drawImage(image, place);
        viaBitmap->drawBitmap(*kept, place);
        EXPECT_EQ(viaBitmap->makeImage().pixels(), viaImage->makeImage().pixels());
    }
    EXPECT_EQ(ResampledImageCache::resampleToBitmap(source, 64, 32, InterpolationQuality::medium), nullptr) << "its own size";
    EXPECT_EQ(ResampledImageCache::resampleToBitmap(source, 30, 30, InterpolationQuality::medium), nullptr) << "scaled unevenly";
}

// A copy draws only the rows its source's bytes reach; it is the whole
// source filtered, to within the one level that filtering only the part
// read can round apart, for every filter, down and up. A faint pixel with
// colour but no alpha still counts: drawn over, it adds its colour.
TEST(ResampledImageCache, ACopyOfAMostlyClearPictureIsTheWholeOneFiltered)
{
    struct Case {
        const char* name;
        int band; // the first of the source's 6 lit rows (of 120)
        int width, height;
    };
    const std::vector<Case> cases {
        { "down", 57, 37, 29 },
        { "far down", 57, 9, 7 },
        { "up", 57, 250, 300 },
        { "at the top", 0, 37, 29 },
        { "at the bottom", 114, 110, 300 },
    };
    for (const auto quality : { InterpolationQuality::none, InterpolationQuality::low, InterpolationQuality::medium, InterpolationQuality::high }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " quality " + std::to_string(int(quality)));
            std::vector<std::uint8_t> pixels(60 * 120 * 4, 0);
            for (int y = c.band; y < c.band + 6; ++y)
                for (int x = 5; x < 55; ++x)
                    pixels[std::size_t((y * 60 + x) * 4)] = 255, pixels[std::size_t((y * 60 + x) * 4 + 3)] = 255;
            pixels[std::size_t(((c.band + 5) * 60 + 30) * 4 + 1)] = 200; // colour without alpha, in the band's last row
            const Image source = *Image::make(60, 120, std::move(pixels));
            const Image copy = ResampledImageCache::resample(source, c.width, c.height, quality);
            const auto whole = BitmapContext::make(c.width, c.height);
            whole->setInterpolationQuality(quality);
            whole->drawImage(source, whole->bounds());
            const Image expected = whole->makeImage();
            int apart = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const auto a = copy.pixelAt(x, y);
                    const auto b = expected.pixelAt(x, y);
                    const int most = std::max({ std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a) });
                    EXPECT_LE(most, 1) << x << "," << y;
                    apart += most != 0;
                }
            EXPECT_LE(apart, c.width * c.height / 50);
        }
    }
}

} // namespace ResampledImageCacheTests
