/*
 * Checks HVGeometry's clock arithmetic, its size check, the wrapping and bouncing of a coordinate,
 * the colour made from a hue, and the stroking of a line. The first four tests run tables of
 * inputs through a static method, mixing ordinary values with zero, negative, very large or
 * non-finite ones. The two line tests go through the current graphics context, which is shared
 * state: one installs a recording context for a short scope, the other empties the stack first.
 */
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "tests/Support/NonFinite.h"

namespace HVGeometryTests {

using hv::HVFrame;
using hv::HVGeometry;
using platform::Rect;

namespace {

using hv::test::inf;
const double notANumber = std::nan("");

} // namespace

TEST(HVGeometry, TickCountsAClockAgainstTheFrameRate)
{
    struct Case {
        HVFrame frame;
        std::int64_t rate;
        std::uint64_t expected;
    };
    // The result is index times clock rate over frame rate, rounded down: 45 * 20 / 30 = 30, and
    // 29 * 1 / 30 = 0. Where both rates are zero or less, the index comes back unchanged. In the
    // 2^62 row a plain 64-bit product would wrap to 0, so the multiplication needs more width.
    const Case cases[] = {
        { { 45, 30, 0 }, 20, 30 },
        { { 45, 0, 0 }, 0, 45 },
        { { 45, -4, 0 }, -9, 45 },
        { { 45, 30, 0 }, 60, 90 },
        { { 45, 30, 0 }, 30, 45 },
        { { 29, 30, 0 }, 1, 0 },
        // Products past 64 bits: floor(4 * 2^62 / 5) = floor(2^64 / 5).
        { { 4, 5, 0 }, std::int64_t(1) << 62, 3689348814741910323ull },
        { { std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::max(), 0 },
            std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::uint64_t>::max() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVGeometry::tick(c.frame, c.rate), c.expected) << c.frame.index << " at " << c.frame.rate << " with " << c.rate;
}

TEST(HVGeometry, ValidNeedsAFiniteNonZeroSize)
{
    struct Case {
        Rect rect;
        bool expected;
    };
    // A negative size passes, while -0.0 compares equal to zero and fails.
    const Case cases[] = {
        { { 0, 0, 1, 1 }, true },
        { { 5, 5, -3, -2 }, true },
        { { 0, 0, 0, 10 }, false },
        { { 0, 0, -0.0, 10 }, false },
        { { 0, 0, 10, inf }, false },
        { { 0, 0, 10, notANumber }, false },
        { { 0, 0, inf, 10 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVGeometry::valid(c.rect), c.expected) << c.rect.size.width << "x" << c.rect.size.height;
}

TEST(HVGeometry, WrapAndBounce)
{
    struct Case {
        double x, m, wrapped, bounced;
    };
    // bounce runs up to m and back with a period of 2m: for m = 4, 5 gives 8 - 5 = 3 and 9 gives 9
    // - 8 = 1. wrap starts again at m, so 4 wraps to 0 but bounces to 4. A limit of zero, below
    // zero or NaN gives 0 from both.
    const Case cases[] = {
        { -1, 4, 3, 1 },
        { 5, 4, 1, 3 },
        { 9, 4, 1, 1 },
        { 3, 0, 0, 0 },
        { 3, -2, 0, 0 },
        { 3, notANumber, 0, 0 },
        { 0, 4, 0, 0 },
        { 4, 4, 0, 4 },
        { 6, 4, 2, 2 },
        { 8, 4, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HVGeometry::wrap(c.x, c.m), c.wrapped) << "wrap(" << c.x << ", " << c.m << ")";
        EXPECT_EQ(HVGeometry::bounce(c.x, c.m), c.bounced) << "bounce(" << c.x << ", " << c.m << ")";
    }
}

TEST(HVGeometry, ColorWrapsTheHueAndLimitsAlpha)
{
    struct Case {
        double hue, alpha, expectedHue, expectedAlpha;
    };
    // A NaN alpha becomes opaque, not transparent, and a hue that is not finite becomes 0.
    const Case cases[] = {
        { 1.25, 2, 0.25, 1 },
        { -0.25, -1, 0.75, 0 },
        { 0.5, notANumber, 0.5, 1 },
        { 7.5, 0.4, 0.5, 0.4 },
        { notANumber, 1, 0, 1 },
        { inf, 1, 0, 1 },
        { -inf, 0.5, 0, 0.5 },
    };
    for (const auto& c : cases) {
        auto hsb = HVGeometry::color(c.hue, c.alpha).hueSaturationBrightness();
        EXPECT_DOUBLE_EQ(hsb.hue, c.expectedHue) << c.hue;
        EXPECT_DOUBLE_EQ(hsb.alpha, c.expectedAlpha) << c.alpha;
        EXPECT_DOUBLE_EQ(hsb.saturation, 0.9);
        EXPECT_DOUBLE_EQ(hsb.brightness, 1.0);
    }
    // Hue 0 is red: full red, the others at 1 - saturation.
    auto red = HVGeometry::color(0, 1);
    EXPECT_DOUBLE_EQ(red.red(), 1.0);
    EXPECT_NEAR(red.green(), 0.1, 1e-12);
    EXPECT_NEAR(red.blue(), 0.1, 1e-12);
}

TEST(HVGeometry, LineStrokesWithItsOwnWidthAndDefaultCaps)
{
    platform::RecordingGraphicsContext context({ 100, 100 });
    platform::StrokeStyle rounded;
    rounded.cap = platform::LineCap::round;
    rounded.lineWidth = 9;
    context.setStrokeStyle(rounded);
    context.setStrokeColor(platform::Color::rgb(0, 1, 0));
    {
        // The line goes to whichever context is current, so the recorder is made current just for
        // this call.
        platform::CurrentGraphicsContext current(&context);
        HVGeometry::line({ 1, 2 }, { 30, 40 }, 2.5);
    }
    auto strokes = context.operations(platform::RecordedOperation::Kind::strokePath);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].lineWidth(), 2.5);
    EXPECT_EQ(strokes[0].strokeStyle.cap, platform::LineCap::butt);
    EXPECT_EQ(strokes[0].strokeColor, platform::Color::rgb(0, 1, 0));
    EXPECT_EQ(strokes[0].path, platform::Path::line({ 1, 2 }, { 30, 40 }));
    EXPECT_EQ(context.strokeStyle(), rounded); // the caller's state is left as it was
}

TEST(HVGeometry, LineWithoutAContextDrawsNothing)
{
    // A context left on the stack by earlier code would take the line and hide the case under
    // test.
    platform::GraphicsContext::resetCurrentStack();
    HVGeometry::line({ 0, 0 }, { 1, 1 }, 1); // must simply return
    EXPECT_EQ(platform::GraphicsContext::current(), nullptr);
}

} // namespace HVGeometryTests
