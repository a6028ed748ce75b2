#include "HVCoreScreenSaver/Drawing/HVCyclePicture.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::HVCyclePictureTests {
namespace {

using Kind = platform::RecordedOperation::Kind;

// Sizes that cannot be kept (too many pixels, or not numbers) make no
// picture and convert nothing.
TEST(HVCyclePicture, OnlySizesUpToTheLargestSideInPixelsAreKept)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        platform::Size size;
        double scale;
        bool kept;
    };
    const Case cases[] = {
        { { 1, 1 }, 1, true },
        { { 0.25, 8192 }, 1, true },
        { { 8192.5, 10 }, 1, false },
        { { 10, 1e300 }, 1, false },
        { { nan, 10 }, 1, false },
        { { 10, 0 }, 1, false },
        { { 4096, 100 }, 2, true },
        { { 4096.5, 100 }, 2, false },
        { { 10, 10 }, 0, false },
        { { 10, 10 }, nan, false },
        { { 10, 10 }, inf, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width << " x " << c.size.height << " at " << c.scale);
        HVCyclePicture picture;
        EXPECT_EQ(HVCyclePicture::fits(c.size, c.scale), c.kept);
        EXPECT_EQ(picture.start(c.size, c.scale), c.kept);
        EXPECT_EQ(picture.exists(), c.kept);
    }
}

// A picture starts black over its whole area and is drawn as one image of
// its scale's pixels (sides rounded up to whole pixels).
TEST(HVCyclePicture, StartsBlackAndDrawsAsOneImage)
{
    HVCyclePicture picture;
    ASSERT_TRUE(picture.start({ 100, 40 }, 2));
    EXPECT_EQ(picture.area(), (platform::Rect { 0, 0, 100, 40 }));
    platform::RecordingGraphicsContext target({ 200, 100 });
    const platform::Rect rect { 10, 20, 100, 40 };
    picture.drawInto(target, rect);
    ASSERT_EQ(target.operations().size(), 1u);
    EXPECT_EQ(target.operations()[0].kind, Kind::drawImage);
    EXPECT_EQ(target.operations()[0].rect, rect);
    EXPECT_EQ(target.operations()[0].imagePixelSize, (platform::Size { 200, 80 }));

    // Opaque black where it lands, nothing elsewhere.
    auto bitmap = platform::BitmapContext::make(200, 100);
    picture.drawInto(*bitmap, rect);
    EXPECT_EQ(bitmap->pixelAt(50, 60), (platform::PixelRGBA8 { 0, 0, 0, 255 }));
    EXPECT_EQ(bitmap->pixelAt(150, 10), (platform::PixelRGBA8 { 0, 0, 0, 0 }));

    picture.clear();
    EXPECT_FALSE(picture.exists());
    target.clear();
    picture.drawInto(target, rect);
    EXPECT_TRUE(target.operations().empty());
}

// A picture of a fractional size has a bitmap a fraction of a pixel
// larger: it is cut to the rectangle at its own size, so every pixel lands
// on a pixel of the target unresampled.
TEST(HVCyclePicture, AFractionalPictureIsCutNotShrunk)
{
    HVCyclePicture picture;
    ASSERT_TRUE(picture.start({ 50.25, 40 }, 2)); // 100.5 pixels wide: a bitmap of 101
    picture.canvas().setFillColor(platform::Color::white());
    picture.canvas().fillRect({ 0, 0, 1, 40 });    // pixel columns 0 and 1
    picture.canvas().fillRect({ 49.5, 0, 1, 40 }); // pixel columns 99 and 100
    auto bitmap = platform::BitmapContext::make(240, 100, 2);
    picture.drawInto(*bitmap, { 10, 5, 50.25, 40 });
    const platform::PixelRGBA8 white { 255, 255, 255, 255 };
    const platform::PixelRGBA8 black { 0, 0, 0, 255 };
    const platform::PixelRGBA8 none { 0, 0, 0, 0 };
    const int row = 50;
    EXPECT_EQ(bitmap->pixelAt(19, row), none);
    EXPECT_EQ(bitmap->pixelAt(20, row), white);
    EXPECT_EQ(bitmap->pixelAt(21, row), white);
    EXPECT_EQ(bitmap->pixelAt(22, row), black);
    EXPECT_EQ(bitmap->pixelAt(118, row), black);
    EXPECT_EQ(bitmap->pixelAt(119, row), white);
    // The rectangle ends half way across pixel 120.
    EXPECT_NEAR(bitmap->pixelAt(120, row).a, 128, 1);
    EXPECT_EQ(bitmap->pixelAt(121, row), none);
}

} // namespace
} // namespace hv::HVCyclePictureTests
