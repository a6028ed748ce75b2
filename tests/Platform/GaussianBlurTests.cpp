#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GaussianBlur.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <utility>

namespace GaussianBlurTests {

using namespace platform;

namespace {

Image dot(int side)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side * 4), 0);
    const std::size_t centre = static_cast<std::size_t>(((side / 2) * side + side / 2) * 4);
    for (std::size_t c = 0; c < 4; ++c)
        pixels[centre + c] = 255;
    return *Image::make(side, side, std::move(pixels));
}

Image square(int side)
{
    return *Image::make(side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side * side * 4), 255));
}

std::uint64_t gaussianFingerprint(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

int alphaSum(const Image& image)
{
    int sum = 0;
    for (std::size_t i = 3; i < image.pixels().size(); i += 4)
        sum += image.pixels()[i];
    return sum;
}

// A premultiplied image of varied colours, no two rows or columns alike.
Image varied(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>((y * width + x) * 4);
            p[3] = static_cast<std::uint8_t>((x * 37 + y * 91 + x * y) % 256);
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(p[3] ? (x * (c + 3) + y * 7 * (c + 1)) % (p[3] + 1) : 0);
        }
    }
    return *Image::make(width, height, std::move(pixels));
}

Image transposed(const Image& image)
{
    std::vector<std::uint8_t> pixels(image.pixels().size());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const PixelRGBA8 p = image.pixelAt(x, y);
            std::uint8_t* out = pixels.data() + static_cast<std::size_t>((x * image.pixelHeight() + y) * 4);
            out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
        }
    }
    return *Image::make(image.pixelHeight(), image.pixelWidth(), std::move(pixels));
}

} // namespace

// Rows and columns are blurred by separate passes; both must sum the same
// terms in the same order, so the blur of the transposed image is the
// transposed blur to the bit, for the exact kernel and for the boxes.
TEST(GaussianBlur, TreatsRowsAndColumnsAlikeToTheBit)
{
    // Also images narrower or shorter than the kernel, whose every sample
    // has taps reaching past both ends of its line.
    for (const auto& [width, height] : { std::pair { 37, 23 }, std::pair { 3, 29 }, std::pair { 31, 2 } }) {
        const Image image = varied(width, height);
        for (const double sigma : { 0.6, 1.7, 2.4, 3.1, 7.5, 30.0 }) {
            const int padding = gaussianBlurPadding(sigma) / 2 + 1;
            const auto blurred = gaussianBlurred(image, sigma, padding);
            const auto blurredTransposed = gaussianBlurred(transposed(image), sigma, padding);
            ASSERT_TRUE(blurred && blurredTransposed);
            EXPECT_EQ(transposed(*blurred).pixels(), blurredTransposed->pixels()) << width << "x" << height << " sigma " << sigma;
        }
    }
}

// Blurred pictures end up in captures, which must not move when the blur is
// reorganised (for memory or speed): the output of the exact kernel and of
// the boxes, with every channel and the premultiplied clamp, is pinned by a
// fingerprint of its bytes.
TEST(GaussianBlur, KeepsItsPicturesToTheByte)
{
    const struct {
        double sigma;
        std::uint64_t fingerprint;
    } cases[] = { { 0.6, 0x86bb008af1d65913ull }, { 1.7, 0x11cf40d6504d7b69ull }, { 2.4, 0x714d1395ad8204dcull },
        { 3.1, 0x6099e7e3655eb5d5ull }, { 7.5, 0x2a40f3dfecc281a5ull } };
    const Image image = varied(37, 23);
    for (const auto& expected : cases) {
        const auto blurred = gaussianBlurred(image, expected.sigma, gaussianBlurPadding(expected.sigma));
        ASSERT_TRUE(blurred);
        EXPECT_EQ(gaussianFingerprint(blurred->pixels()), expected.fingerprint) << "sigma " << expected.sigma;
    }
}

TEST(GaussianBlur, SpreadsSymmetricallyAndKeepsTheCoverage)
{
    for (double sigma : { 1.0, 6.0 }) { // exact kernel, then three boxes
        SCOPED_TRACE(sigma);
        const int padding = gaussianBlurPadding(sigma);
        const auto blurred = gaussianBlurred(square(5), sigma, padding);
        ASSERT_TRUE(blurred);
        EXPECT_EQ(blurred->pixelWidth(), 5 + 2 * padding);
        const int centre = 2 + padding;
        EXPECT_LT(blurred->pixelAt(centre, centre).a, 255);
        EXPECT_EQ(blurred->pixelAt(centre - 2, centre).a, blurred->pixelAt(centre + 2, centre).a);
        EXPECT_EQ(blurred->pixelAt(centre, centre - 2).a, blurred->pixelAt(centre, centre + 2).a);
        EXPECT_NEAR(alphaSum(*blurred), 25 * 255, 25 * 255 / 20);
    }
}

TEST(GaussianBlur, NoDeviationOnlyPads)
{
    EXPECT_EQ(gaussianBlurPadding(0), 0);
    EXPECT_EQ(gaussianBlurPadding(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(gaussianBlurPadding(1e300), Image::maxSide);
    const auto padded = gaussianBlurred(dot(3), -1, 2);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->pixelWidth(), 7);
    EXPECT_EQ(padded->pixelAt(3, 3).a, 255);
    EXPECT_EQ(alphaSum(*padded), 255);
    EXPECT_FALSE(gaussianBlurred(dot(3), 1, Image::maxSide));
}

// A part blurred where it lies gives the bytes of the part cut out and
// blurred, at the exact kernel and at the boxes; a part reaching outside
// the image gives nothing.
TEST(GaussianBlur, APartBlurredInPlaceIsThePartCutOutAndBlurred)
{
    const Image image = varied(41, 29);
    struct Case {
        Rect part;
        double sigma;
        int padding;
    };
    const Case cases[] = {
        { { 0, 0, 41, 29 }, 1.5, 5 },
        { { 3, 2, 20, 11 }, 0.8, 3 },
        { { 17, 9, 24, 20 }, 6, 18 },
        { { 40, 0, 1, 29 }, 2, 6 },
        { { 5, 5, 9, 9 }, 0, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.part.minX() << "," << c.part.minY() << " sigma " << c.sigma);
        const auto inPlace = gaussianBlurred(image, c.part, c.sigma, c.padding);
        const auto cut = gaussianBlurred(*image.cropped(c.part), c.sigma, c.padding);
        ASSERT_TRUE(inPlace && cut);
        EXPECT_EQ(inPlace->pixelWidth(), cut->pixelWidth());
        EXPECT_EQ(inPlace->pixelHeight(), cut->pixelHeight());
        EXPECT_EQ(inPlace->pixels(), cut->pixels());
    }
    EXPECT_FALSE(gaussianBlurred(image, { 30, 0, 12, 5 }, 1, 3));
    EXPECT_FALSE(gaussianBlurred(image, { -1, 0, 5, 5 }, 1, 3));
    EXPECT_FALSE(gaussianBlurred(image, {}, 1, 3));
}

TEST(Shadow, OffsetIsInBaseSpaceWhateverTheUserScale)
{
    auto context = BitmapContext::make(40, 40);
    context->scale(10, 10); // user units of 10 pixels; the shadow still moves 6 pixels
    context->setFillColor(Color::rgb(1, 0, 0));
    fillPathWithShadow(*context, Path::rect({ 1, 1, 2, 2 }), { { 6, 0 }, 0, Color::black() });
    EXPECT_EQ(context->pixelAt(15, 25).r, 255);            // the fill itself
    EXPECT_EQ(context->pixelAt(34, 25), (PixelRGBA8 { 0, 0, 0, 255 })); // shadow beyond it
    EXPECT_EQ(context->pixelAt(37, 25).a, 0);
}

TEST(AccessibilityDisplayOptions, ReduceMotionFromEnvironmentUnlessOverridden)
{
    AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
    {
        ScopedEnvironment on("HV_REDUCE_MOTION", "1");
        EXPECT_TRUE(AccessibilityDisplayOptions::reduceMotion());
        AccessibilityDisplayOptions::setReduceMotionOverride(false);
        EXPECT_FALSE(AccessibilityDisplayOptions::reduceMotion());
        AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
    }
    ScopedEnvironment off("HV_REDUCE_MOTION", "0");
    EXPECT_FALSE(AccessibilityDisplayOptions::reduceMotion());
}

} // namespace GaussianBlurTests
