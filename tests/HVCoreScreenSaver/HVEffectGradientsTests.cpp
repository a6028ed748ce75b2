#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv::HVEffectGradientsTests {
namespace {

void expectNear(platform::Point a, platform::Point b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

// At 45 degrees the axis runs through the centre from the projection of the
// lower-left corner to that of the upper-right one; at 0 degrees from the
// left edge to the right edge.
TEST(HVEffectGradients, AxisAcrossARectangleReachesItsCorners)
{
    const platform::Rect square { 10, 20, 100, 100 };
    expectNear(HVEffectGradients::across(square, 45).start, { 10, 20 });
    expectNear(HVEffectGradients::across(square, 45).end, { 110, 120 });
    const platform::Rect wide { 0, 0, 400, 200 };
    expectNear(HVEffectGradients::across(wide, 0).start, { 0, 100 });
    expectNear(HVEffectGradients::across(wide, 0).end, { 400, 100 });
    const auto axis = HVEffectGradients::across(wide, 45);
    // Both far corners project onto the axis' ends.
    const double dx = axis.end.x - axis.start.x;
    const double dy = axis.end.y - axis.start.y;
    EXPECT_NEAR(((0 - axis.start.x) * dx + (0 - axis.start.y) * dy) / (dx * dx + dy * dy), 0, 1e-12);
    EXPECT_NEAR(((400 - axis.start.x) * dx + (200 - axis.start.y) * dy) / (dx * dx + dy * dy), 1, 1e-12);
}

TEST(HVEffectGradients, OvalGradientEndsOnTheFarRim)
{
    EXPECT_EQ(HVEffectGradients::inOval({ 0, 0 }).radius, 1);
    EXPECT_NEAR(HVEffectGradients::inOval({ -0.35, 0.35 }).radius, 1 + std::hypot(0.35, 0.35), 1e-15);

    // In pixels: the highlight colour at the centre point, the end colour at
    // the far rim, nothing outside the oval.
    auto bitmap = platform::BitmapContext::make(100, 100);
    const platform::Color start = platform::Color::rgb(1, 1, 1);
    const platform::Color end = platform::Color::rgb(0, 0, 1);
    HVEffectGradients::fillOval(*bitmap, platform::Gradient(start, end), { 0, 0, 100, 100 }, { -0.5, 0.5 });
    const auto centre = bitmap->pixelAt(25, 25);
    EXPECT_GT(centre.r, 245);
    EXPECT_GT(centre.g, 245);
    const auto rim = bitmap->pixelAt(85, 85);
    EXPECT_LT(rim.r, 40);
    EXPECT_GT(rim.b, 200);
    EXPECT_EQ(bitmap->pixelAt(2, 2).a, 0);
    EXPECT_EQ(bitmap->saveDepth(), 0u);
}

TEST(HVEffectGradients, FillAcrossPaintsTheWholeClip)
{
    platform::RecordingGraphicsContext context({ 400, 200 });
    HVEffectGradients::fillAcross(context, platform::Gradient(platform::Color::black(), platform::Color::white()), { 0, 0, 400, 200 }, 45);
    const auto gradients = context.operations(platform::RecordedOperation::Kind::linearGradient);
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_TRUE(gradients[0].gradientOptions.extendBefore && gradients[0].gradientOptions.extendAfter);
}

} // namespace
} // namespace hv::HVEffectGradientsTests
