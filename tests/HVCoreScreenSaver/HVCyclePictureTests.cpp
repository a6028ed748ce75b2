#include "HVCoreScreenSaver/HVCyclePicture.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv {
namespace {

using Kind = platform::RecordedOperation::Kind;

// Sizes that cannot be kept (too large, or not numbers) make no picture
// and convert nothing.
TEST(HVCyclePicture, OnlySizesUpToTheLargestSideAreKept)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        platform::Size size;
        bool kept;
    };
    const Case cases[] = {
        { { 1, 1 }, true },
        { { 0.25, 8192 }, true },
        { { 8192.5, 10 }, false },
        { { 10, 1e300 }, false },
        { { nan, 10 }, false },
        { { 10, 0 }, false },
    };
    for (const Case& c : cases) {
        HVCyclePicture picture;
        EXPECT_EQ(HVCyclePicture::fits(c.size), c.kept) << c.size.width << " x " << c.size.height;
        EXPECT_EQ(picture.start(c.size), c.kept);
        EXPECT_EQ(picture.exists(), c.kept);
    }
}

// A picture starts black over its whole area and is drawn as one image
// of one pixel per point (sides rounded up).
TEST(HVCyclePicture, StartsBlackAndDrawsAsOneImage)
{
    HVCyclePicture picture;
    ASSERT_TRUE(picture.start({ 100.5, 40 }));
    EXPECT_EQ(picture.area(), (platform::Rect { 0, 0, 100.5, 40 }));
    platform::RecordingGraphicsContext target({ 200, 100 });
    const platform::Rect rect { 10, 20, 100.5, 40 };
    picture.drawInto(target, rect);
    ASSERT_EQ(target.operations().size(), 1u);
    EXPECT_EQ(target.operations()[0].kind, Kind::drawImage);
    EXPECT_EQ(target.operations()[0].rect, rect);
    EXPECT_EQ(target.operations()[0].imagePixelSize, (platform::Size { 101, 40 }));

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

} // namespace
} // namespace hv
