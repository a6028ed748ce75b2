#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ResampledImageCache.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ImageTests {

using namespace platform;

namespace {

Image checkerImage(int side)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4));
    for (int i = 0; i < side * side; ++i) {
        const bool lit = (i % side + i / side) % 2 == 0;
        pixels[static_cast<std::size_t>(i * 4) + 0] = lit ? 200 : 0;
        pixels[static_cast<std::size_t>(i * 4) + 1] = static_cast<std::uint8_t>(i);
        pixels[static_cast<std::size_t>(i * 4) + 3] = 200;
    }
    return *Image::make(side, side, std::move(pixels));
}

// `image` drawn scaled and with alpha, in whole and in part, as RGBA8 bytes.
std::vector<std::uint8_t> drawnInWholeAndInPart(const Image& image)
{
    auto context = BitmapContext::make(20, 20);
    context->setAlpha(0.7);
    context->drawImage(image, { 1, 2, 13, 11 });
    context->drawImage(image, { 3, 3, 9, 9 }, { 1, 1, 3, 4 });
    return context->makeImage().pixels();
}

// A stand-in conversion that counts how often it runs.
struct CountingConversion {
    std::atomic<int> runs { 0 };
    Image::BackendSurface operator()(const Image& image)
    {
        ++runs;
        return std::make_shared<std::vector<std::uint8_t>>(image.pixels());
    }
};

TEST(Image, KeepsItsBackendCopyFromTheSecondDrawOnSharedByCopies)
{
    const Image image = checkerImage(4);
    CountingConversion conversion;
    auto convert = [&](const Image& i) { return conversion(i); };

    const auto first = image.backendSurface(convert);
    EXPECT_EQ(image.backendBytes(), 0u) << "an image drawn once keeps nothing";
    const auto second = image.backendSurface(convert);
    EXPECT_NE(first, second);
    EXPECT_EQ(image.backendBytes(), 64u);
    // Later draws, and copies with another point size, reuse the kept copy.
    EXPECT_EQ(image.backendSurface(convert), second);
    EXPECT_EQ(image.withPointSize({ 2, 2 }).backendSurface(convert), second);
    EXPECT_EQ(conversion.runs, 2);
    // A crop is another picture with a conversion of its own.
    const Image part = *image.cropped({ 0, 0, 2, 2 });
    EXPECT_EQ(part.backendBytes(), 0u);
    EXPECT_NE(part.backendSurface(convert), second);
}

TEST(Image, AFailedConversionIsNotKept)
{
    const Image image = checkerImage(2);
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.backendSurface([&](const Image&) -> Image::BackendSurface { ++runs; return nullptr; }), nullptr);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(image.backendBytes(), 0u);
}

TEST(Image, ThreadsDrawingOneImageConvertItTwiceAtMost)
{
    const Image image = checkerImage(8);
    CountingConversion conversion;
    std::vector<std::thread> threads;
    std::vector<Image::BackendSurface> lastSeen(8);
    for (std::size_t t = 0; t < lastSeen.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                lastSeen[t] = image.backendSurface([&](const Image& i) { return conversion(i); });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(conversion.runs, 2);
    for (const auto& seen : lastSeen)
        EXPECT_EQ(seen, lastSeen.front());
}

// The kept conversion draws exactly what a fresh one drew, at every draw, in
// whole and in part, scaled and with alpha.
TEST(Image, DrawingFromTheKeptCopyGivesTheSamePixels)
{
    const Image image = checkerImage(6);
    const Image fresh = checkerImage(6); // never drawn before each comparison
    const auto expected = drawnInWholeAndInPart(fresh);
    for (int draw = 0; draw < 3; ++draw)
        EXPECT_EQ(drawnInWholeAndInPart(image), expected) << "draw " << draw;
    EXPECT_GT(image.backendBytes(), 0u);
}

// The same picture as checkerImage(), kept in the drawing backend's words.
Image nativeChecker(int side)
{
    auto context = BitmapContext::make(side, side);
    context->drawImage(checkerImage(side), context->bounds());
    return context->makeImage();
}

// A bitmap's picture is kept in the backend's words and reads as RGBA8 like
// any image: every pixel, a crop, a blur.
TEST(Image, APictureKeptInTheBackendsWordsReadsAsRGBA)
{
    const Image rgba = checkerImage(6);
    const Image native = nativeChecker(6);
    ASSERT_EQ(native.pixelOrder(), Image::PixelOrder::native);
    ASSERT_EQ(rgba.pixelOrder(), Image::PixelOrder::rgba);
    EXPECT_EQ(native.pixels(), rgba.pixels());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(native.pixelAt(x, y), rgba.pixelAt(x, y)) << x << "," << y;
            EXPECT_EQ(native.alphaAt(x, y), rgba.alphaAt(x, y)) << x << "," << y;
        }
    EXPECT_EQ(native.unpremultipliedRGBA(), rgba.unpremultipliedRGBA());
    const Image part = *native.cropped({ 1, 2, 3, 3 });
    EXPECT_EQ(part.pixelOrder(), Image::PixelOrder::native);
    EXPECT_EQ(part.pixels(), rgba.cropped({ 1, 2, 3, 3 })->pixels());
    const auto blurred = gaussianBlurred(native, 1.2, 3);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->pixelOrder(), Image::PixelOrder::native);
    EXPECT_EQ(blurred->pixels(), gaussianBlurred(rgba, 1.2, 3)->pixels());
}

// Drawn again and again, a picture in the backend's words is drawn from its
// own pixels: the same pixels as the RGBA8 picture, and no second copy.
TEST(Image, APictureKeptInTheBackendsWordsIsDrawnWithoutACopy)
{
    const Image rgba = checkerImage(6);
    const Image native = nativeChecker(6);
    for (int draw = 0; draw < 3; ++draw)
        EXPECT_EQ(drawnInWholeAndInPart(native), drawnInWholeAndInPart(rgba)) << "draw " << draw;
    EXPECT_EQ(native.backendBytes(), 0u);
    EXPECT_GT(rgba.backendBytes(), 0u);
}

// The inked bounds reach every pixel with any alpha, in either order, and
// nothing of a clear image; a faint pixel counts as ink.
TEST(Image, InkedBoundsHoldEveryPixelWithAnyAlpha)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> inked; // x, y of a 7×5 image
        Rect bounds;
    };
    const std::vector<Case> cases {
        { "clear", {}, {} },
        { "one pixel", { { 3, 2 } }, { 3, 2, 1, 1 } },
        { "opposite corners", { { 0, 4 }, { 6, 0 } }, { 0, 0, 7, 5 } },
        { "a row's ends set the sides", { { 1, 1 }, { 5, 1 }, { 2, 3 } }, { 1, 1, 5, 3 } },
        { "last column and row", { { 6, 4 } }, { 6, 4, 1, 1 } },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba(7 * 5 * 4, 0);
        for (const auto& [x, y] : c.inked)
            rgba[static_cast<std::size_t>((y * 7 + x) * 4 + 3)] = 1;
        const Image image = *Image::make(7, 5, rgba);
        EXPECT_EQ(image.inkedBounds(), c.bounds) << c.name;
        // The same picture in the backend's words: only the alpha byte moves.
        std::vector<std::uint8_t> words(rgba.size(), 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            words[i + Image::alphaIndex(Image::PixelOrder::native)] = rgba[i + 3];
        EXPECT_EQ(Image::make(7, 5, std::move(words), Image::PixelOrder::native)->inkedBounds(), c.bounds) << c.name << " (native)";
    }
}

// A picture drawn into a bitmap inks only some of its rows; its clear rows
// hold no memory and nothing the image does reads them: finding its ink, the
// rows with bytes, a part of it or a copy of it. (Where the system has no
// shared page of zeros, one read would make a page hold memory.)
TEST(Image, ADrawnPicturesClearRowsAreNeverHeldOrRead)
{
    constexpr int width = 1024; // a row a page
    constexpr int height = 96;
    const auto image = BitmapContext::drawnImage(width, height, 1, [](BitmapContext& context) {
        context.setFillColor(Color::rgb(1, 0.5, 0));
        context.fillRect({ 100, 40, 300, 10 }); // y-up: rows 46 to 55 from the top
    });
    ASSERT_TRUE(image);
    // How many of the rows [first, end) hold memory.
    const auto held = [&](int first, int end) {
        const auto start = reinterpret_cast<std::uintptr_t>(image->storedBytes());
        std::vector<unsigned char> resident(height);
        EXPECT_EQ(long(sysconf(_SC_PAGESIZE)), width * 4);
        EXPECT_EQ(start % (width * 4), 0u);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(start), std::size_t(width) * height * 4, resident.data()), 0);
        return std::count_if(resident.begin() + first, resident.begin() + end, [](unsigned char r) { return r & 1; });
    };
    EXPECT_EQ(held(0, height), 10);
    EXPECT_EQ(image->inkedBounds(), Rect(100, 46, 300, 10));
    const auto rows = image->rowsWithBytes();
    EXPECT_EQ(rows.first, 46u);
    EXPECT_EQ(rows.end, 56u);
    const auto part = image->cropped({ 0, 20, width, 60 });
    ASSERT_TRUE(part);
    EXPECT_EQ(part->inkedBounds(), Rect(100, 26, 300, 10));
    EXPECT_EQ(part->pixelAt(150, 30), image->pixelAt(150, 50));
    EXPECT_EQ(held(0, height), 10);
    // A copy reads the rows its filter reaches from the ink, and no further.
    const Image copy = ResampledImageCache::resample(*image, width / 2, height / 2, InterpolationQuality::high);
    EXPECT_FALSE(copy.inkedBounds().isEmpty());
    EXPECT_EQ(held(0, 20), 0);
    EXPECT_EQ(held(80, height), 0);
}

} // namespace

} // namespace ImageTests
