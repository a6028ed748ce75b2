/*
 * Checks a saver that strokes a fading trail of closed outlines, by recording its drawing calls
 * and comparing them with values worked out here. Each test builds a renderer from a map of stored
 * numbers, hands it a frame of tick, rate and seed, and picks the recorded operations of one kind.
 * The tick divided by the erase frequency gives the cycle, the remainder tells how far the trail
 * has grown, and seed plus cycle starts the random draws. Expected values repeat those draws on a
 * separate generator, so they depend on the renderer keeping its order of draws.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Roamshape/RoamshapeConfiguration.h"
#include "Roamshape/RoamshapeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace hv::RoamshapeTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using namespace effects::test;

// Stops the build, rather than failing a test, if the class begins to inherit its base's
// constructors; the tests here obtain renderers through make.
static_assert(!std::is_constructible_v<RoamshapeRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<RoamshapeRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return RoamshapeRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 50, seed };
}

// The strokes keep their drawing order, oldest outline first, so back() is the newest and front()
// the oldest.
std::vector<RecordedOperation> outlines(RoamshapeRenderer& renderer, const HVFrame& frame, platform::Rect rect = { 0, 0, 640, 400 })
{
    return operationsOf(recordFrame(renderer, rect, frame), Kind::strokePath);
}

TEST(RoamshapeSettings, DefaultsAndStoredZeroGiveTheInitialValues)
{
    // A stored 0 must count as no value at all, so both maps lead to the same settings.
    for (const auto& stored : { std::map<std::string, std::int64_t> {},
             std::map<std::string, std::int64_t> { { "RoamshapeEraseFreq", 0 }, { "RoamshapeVertices", 0 }, { "RoamshapeFrameRate", 0 } } }) {
        auto renderer = makeRenderer(stored);
        EXPECT_EQ(renderer->preferences()["RoamshapeEraseFreq"], 5000);
        EXPECT_EQ(renderer->preferences()["RoamshapeVertices"], 10);
        EXPECT_EQ(renderer->framesPerSecond(), 50);
    }
    EXPECT_EQ(roamshapeControls().size(), 3u);
}

// The trail grows by one outline every four ticks up to 40, and a new cycle
// starts again from a single outline.
TEST(RoamshapeRenderer, TrailGrowsThenEmptiesAtEachNewCycle)
{
    auto renderer = makeRenderer({ { "RoamshapeEraseFreq", 200 } });
    // The count is the tick within the cycle divided by 4, plus 1, capped at 40: 155 gives 38 + 1
    // = 39, 156 gives 40, and 399 is tick 199 of the second cycle, where 50 is cut to 40.
    const std::pair<std::uint64_t, std::size_t> cases[] = {
        { 0, 1 }, { 3, 1 }, { 4, 2 }, { 155, 39 }, { 156, 40 }, { 199, 40 }, { 200, 1 }, { 204, 2 }, { 399, 40 }, { 400, 1 },
    };
    for (auto [tick, count] : cases)
        EXPECT_EQ(outlines(*renderer, at(tick)).size(), count) << tick;
    // Ages also run oldest first: 39 steps of 4 ticks make 156.
    EXPECT_EQ(RoamshapeRenderer::ages(156).front(), 156u);
    EXPECT_EQ(RoamshapeRenderer::ages(std::numeric_limits<std::uint64_t>::max()).size(), 40u);
}

// Newest outline opaque, the oldest at 4/160; the hue follows the cycle's time.
TEST(RoamshapeRenderer, OutlinesFadeWithAgeAndTurnTheirHue)
{
    auto renderer = makeRenderer();
    // This is tick 300 of the second cycle, so the hue is built from 300 and not from 5300. The
    // oldest outline is 156 ticks old, which leaves 160 - 156 = 4 parts of 160 as its opacity.
    const auto strokes = outlines(*renderer, at(5000 + 300));
    ASSERT_EQ(strokes.size(), 40u);
    EXPECT_EQ(strokes.back().strokeColor, HVGeometry::color(0.12 * (300 * 0.008), 1.0));
    EXPECT_EQ(strokes.front().strokeColor, HVGeometry::color(0.12 * ((300 - 156) * 0.008), 4.0 / 160));
    EXPECT_EQ(operationsOf(recordFrame(*renderer, { 0, 0, 640, 400 }, at(5300)), Kind::fillPath).size(), 0u);
}

TEST(RoamshapeRenderer, CornerCountIsFixedOrDrawnPerCycle)
{
    for (std::int64_t vertices : { 3, 6, 9 }) {
        auto renderer = makeRenderer({ { "RoamshapeVertices", vertices } });
        // moveTo, a line to each further corner, closePath.
        EXPECT_EQ(outlines(*renderer, at(77)).back().path.elements().size(), static_cast<std::size_t>(vertices + 1)) << vertices;
    }
    // The default of 10 asks for a random count, which must be the first draw of the cycle's
    // generator; a draw added before it would change every shape.
    auto random = makeRenderer();
    for (std::uint64_t cycle = 0; cycle < 6; ++cycle) {
        HVRandom g(42 + cycle);
        const auto expected = 3 + g.integer(7);
        EXPECT_EQ(outlines(*random, at(cycle * 5000 + 10)).back().path.elements().size(), expected + 1) << cycle;
        EXPECT_EQ(RoamshapeRenderer::shape(42, cycle, 10).vertices, static_cast<std::int64_t>(expected));
    }
}

// With a fixed count the first phase is the generator's first draw; the
// random count takes that draw, so the phases change too.
TEST(RoamshapeRenderer, PhasesFollowTheCountDraw)
{
    // Seed 7 and cycle 2 start the generator at 9.
    HVRandom g(7 + 2);
    const double first = g.unit() * 2 * std::numbers::pi;
    EXPECT_EQ(RoamshapeRenderer::shape(7, 2, 9).phases.front(), first);
    EXPECT_NE(RoamshapeRenderer::shape(7, 2, 10).phases.front(), first);
    // Two phases for each of the nine corners.
    EXPECT_EQ(RoamshapeRenderer::shape(7, 2, 9).phases.size(), 18u);
}

TEST(RoamshapeRenderer, LineWidthAndCornersFollowTheRectangle)
{
    auto renderer = makeRenderer();
    // The width is the shorter side divided by 600, but at least 0.5: 200 / 600 is about 0.33 and
    // is raised.
    EXPECT_DOUBLE_EQ(outlines(*renderer, at(20), { 0, 0, 1600, 1000 }).back().lineWidth(), 1000.0 / 600);
    EXPECT_DOUBLE_EQ(outlines(*renderer, at(20), { 0, 0, 200, 900 }).back().lineWidth(), 0.5);

    // An origin away from zero shows up corners placed without it: x has to stay between 420 - 288
    // = 132 and 708, y between 150 - 180 = -30 and 330.
    const platform::Rect offset { 100, -50, 640, 400 };
    for (std::uint64_t tick : { 0u, 333u, 4999u, 123456u }) {
        for (const auto& stroke : outlines(*renderer, at(tick, tick), offset)) {
            const platform::Rect box = stroke.path.boundingBox();
            EXPECT_GE(box.minX(), offset.midX() - 0.45 * 640 - 1e-9);
            EXPECT_LE(box.maxX(), offset.midX() + 0.45 * 640 + 1e-9);
            EXPECT_GE(box.minY(), offset.midY() - 0.45 * 400 - 1e-9);
            EXPECT_LE(box.maxY(), offset.midY() + 0.45 * 400 + 1e-9);
        }
    }
}

TEST(RoamshapeRenderer, RectanglesThatCannotBeDrawnDrawNothingAndHugeOnesStayBounded)
{
    auto renderer = makeRenderer();
    for (platform::Rect rect : { platform::Rect { 0, 0, 0, 0 }, platform::Rect { 0, 0, 640, -0.0 },
             platform::Rect { 0, 0, std::numeric_limits<double>::quiet_NaN(), 400 } })
        EXPECT_TRUE(recordFrame(*renderer, rect, at(500)).empty());
    // Tick 500 is past 156, so the trail has its full 40 outlines, and a huge rectangle must not
    // change that.
    const auto huge = recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(500));
    EXPECT_EQ(operationsOf(huge, Kind::strokePath).size(), 40u);
    renderHugeRectangles(*renderer, at(500));
}

TEST(RoamshapeRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto make = [] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer()); };
    // Two neighbouring ticks, an early one whose trail has 17 / 4 + 1 = 5 outlines, and 900000,
    // which opens cycle 180 under another seed.
    EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4322, 9), at(17, 9), at(900000, 5) }));
}

// Drawn into a bitmap, the outlines go through the raster layer: against the
// previous drawing (each outline stroked as a path) the picture keeps its
// light and differs only at a few mitred corner tips.
TEST(RoamshapeRenderer, PictureMatchesStrokingEachOutlineAsAPath)
{
    for (std::int64_t vertices : { 10, 9 }) {
        auto renderer = makeRenderer({ { "RoamshapeVertices", vertices } });
        const auto difference = differenceFromPlainDrawing(*renderer, at(5000 + 300, 3), { 640, 400 });
        EXPECT_NEAR(difference.lightRatio, 1.0, 0.03) << vertices;
        // The limit is under 0.1 percent of the 256000 pixels.
        EXPECT_LT(difference.farPixels, 200) << vertices;
    }
}

TEST(RoamshapeSaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Roamshape");
}

} // namespace
} // namespace hv::RoamshapeTests
