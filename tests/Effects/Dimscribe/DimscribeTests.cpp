#include "tests/Effects/EffectTestSupport.h"

#include "Dimscribe/DimscribeConfiguration.h"
#include "Dimscribe/DimscribeRenderer.h"
#include "HVCoreScreenSaver/HVGeometry.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace hv {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

static_assert(!std::is_constructible_v<DimscribeRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<DimscribeRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return DimscribeRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect fullHD { 0, 0, 1920, 1080 };

std::vector<platform::RecordedOperation> copies(DimscribeRenderer& renderer, const HVFrame& frame, platform::Rect rect = fullHD)
{
    return operationsOf(recordFrame(renderer, rect, frame), Kind::fillPath);
}

// The lower-left corners of the squares of one filled path, in order.
std::vector<platform::Point> corners(const platform::Path& path)
{
    std::vector<platform::Point> found;
    for (const auto& element : path.elements()) {
        if (element.kind == platform::PathElement::Kind::moveTo)
            found.push_back(element.points[0]);
    }
    return found;
}

TEST(DimscribeSettings, FrameRateOnly)
{
    expectControls(dimscribeControls(), {
        HVControl("DimscribeFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    });
    EXPECT_EQ(makeRenderer({ { "DimscribeFrameRate", 0 } })->framesPerSecond(), 35);
}

TEST(DimscribeRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
}

// Five paths of 300 squares, each filled once, growing more opaque and
// turning along the colour circle; the plotted point is each square's
// lower-left corner.
TEST(DimscribeRenderer, FiveCopiesOfThreeHundredSquares)
{
    auto renderer = makeRenderer();
    const std::uint64_t tick = 4321;
    const auto drawn = copies(*renderer, at(tick));
    ASSERT_EQ(drawn.size(), 5u);
    const double t = DimscribeRenderer::time(tick);
    const double psi = DimscribeRenderer::verticalPhase(42);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const auto& copy = drawn[static_cast<std::size_t>(c)];
        EXPECT_EQ(copy.fillColor, HVGeometry::color(0.075 * c + 0.03 * t, 0.35 + 0.15 * c));
        const auto plotted = corners(copy.path);
        ASSERT_EQ(plotted.size(), 300u);
        for (int p = 0; p < 300; p += 37)
            EXPECT_EQ(plotted[static_cast<std::size_t>(p)], DimscribeRenderer::plotted(c, p, t, psi, fullHD));
        const auto box = copy.path.boundingBox();
        EXPECT_GE(box.minX(), 960 - 0.44 * 1920 - 1e-9);
        EXPECT_LE(box.maxX(), 960 + 0.44 * 1920 + 1920 / 900.0 + 1e-9);
        EXPECT_GE(box.minY(), 540 - 0.44 * 1080 - 1e-9);
        EXPECT_LE(box.maxY(), 540 + 0.44 * 1080 + 1.8 + 1e-9);
    }
}

TEST(DimscribeRenderer, SquaresAreAtLeastOnePointTwoOnEachSide)
{
    const auto big = DimscribeRenderer::squareSize(fullHD);
    EXPECT_DOUBLE_EQ(big.width, 1920 / 900.0);
    EXPECT_DOUBLE_EQ(big.height, 1.8);
    const auto small = DimscribeRenderer::squareSize({ 0, 0, 300, 200 });
    EXPECT_EQ(small.width, 1.2);
    EXPECT_EQ(small.height, 1.2);
    const auto drawn = copies(*makeRenderer(), at(10), { 0, 0, 300, 200 });
    ASSERT_FALSE(drawn.empty());
    const auto& elements = drawn.front().path.elements();
    ASSERT_GE(elements.size(), 3u);
    EXPECT_NEAR(elements[2].points[0].x - elements[0].points[0].x, 1.2, 1e-12);
    EXPECT_NEAR(elements[2].points[0].y - elements[0].points[0].y, 1.2, 1e-12);
}

// The time starts over every 200,000 ticks; the seed sets only the vertical
// phase, so other seeds keep every horizontal position.
TEST(DimscribeRenderer, TimeWrapsAndTheSeedSetsOnlyTheVerticalPhase)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(DimscribeRenderer::time(200'000), 0.0);
    EXPECT_EQ(framePixels(*renderer, at(200'000), { 96, 60 }), framePixels(*renderer, at(0), { 96, 60 }));
    EXPECT_NE(framePixels(*renderer, at(199'999), { 96, 60 }), framePixels(*renderer, at(200'000), { 96, 60 }));

    const auto one = corners(copies(*renderer, at(500, 1)).back().path);
    const auto other = corners(copies(*renderer, at(500, 2)).back().path);
    ASSERT_EQ(one.size(), other.size());
    bool verticalDiffers = false;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].x, other[i].x);
        verticalDiffers = verticalDiffers || one[i].y != other[i].y;
    }
    EXPECT_TRUE(verticalDiffers);
}

TEST(DimscribeRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(199'999), at(200'000), at(3, 8) });
}

TEST(DimscribeRenderer, HugeRectanglesDrawEveryCopy)
{
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*makeRenderer(), at(500)), Kind::fillPath).size(), 5u);
}

TEST(DimscribeSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Dimscribe");
}

} // namespace
} // namespace hv
