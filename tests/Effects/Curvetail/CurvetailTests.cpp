#include "tests/Effects/EffectTestSupport.h"

#include "Curvetail/CurvetailConfiguration.h"
#include "Curvetail/CurvetailRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace hv::CurvetailTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

static_assert(!std::is_constructible_v<CurvetailRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<CurvetailRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return CurvetailRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

std::vector<HVRasterLayer::Curve> curves(std::uint64_t tick, std::int64_t length = 55, platform::Rect rect = wide)
{
    return CurvetailRenderer::trail(rect, 42, tick, length);
}

// The trail as the renderer strokes it: through a layer drawn as tiles over
// the black fill.
TEST(CurvetailRenderer, StrokesTheTrailThroughALayer)
{
    const auto operations = recordFrame(*makeRenderer(), wide, at(1000));
    ASSERT_GT(operations.size(), 1u);
    EXPECT_EQ(operationsOf(operations, Kind::drawImage).size(), operations.size() - 1);
}

TEST(CurvetailSettings, TrailLengthAndFrameRate)
{
    expectControls(curvetailControls(), {
        HVControl("CurvetailTailLength", "Trail length", HVControl::Kind::integer(10, 100), 55, {}, true),
        HVControl("CurvetailFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    });
    auto defaults = makeRenderer({ { "CurvetailTailLength", 0 } });
    EXPECT_EQ(defaults->framesPerSecond(), 35);
    EXPECT_EQ(defaults->preferences()["CurvetailTailLength"], 55);
}

TEST(CurvetailRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
}

// One curve at tick 0, one more per tick up to the trail length; the
// largest tick neither wraps nor draws more than the length.
TEST(CurvetailRenderer, TrailGrowsOneCurvePerTickUpToItsLength)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const std::tuple<std::uint64_t, std::int64_t, std::uint64_t> cases[] = {
        { 0, 55, 1 }, { 1, 55, 2 }, { 53, 55, 54 }, { 54, 55, 55 }, { 55, 55, 55 }, { 99, 100, 100 }, { 5000, 100, 100 },
        { largest, 55, 55 }, { 3, 0, 1 },
    };
    for (auto [tick, length, count] : cases)
        EXPECT_EQ(CurvetailRenderer::curveCount(tick, length), count) << tick << " " << length;
    for (std::uint64_t tick : { 0u, 1u, 54u, 55u })
        EXPECT_EQ(curves(tick).size(), CurvetailRenderer::curveCount(tick, 55)) << tick;
    // The oldest curves of the first ticks are those of ticks 0, 1, ...: none before the start.
    const auto early = curves(3);
    ASSERT_EQ(early.size(), 4u);
    EXPECT_EQ(early.front().points, CurvetailRenderer::curve(0, CurvetailRenderer::phases(42), wide));
    EXPECT_EQ(curves(largest).size(), 55u);
}

// Oldest first with alpha 1 / L, newest last and opaque; the hue turns with
// the tick of each curve.
TEST(CurvetailRenderer, TrailFadesTowardItsOldEnd)
{
    const auto drawn = curves(1000, 20);
    ASSERT_EQ(drawn.size(), 20u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const double age = static_cast<double>(19 - i);
        EXPECT_EQ(drawn[i].color, HVGeometry::color((1000 - age) * 0.004, (20 - age) / 20)) << i;
    }
    EXPECT_DOUBLE_EQ(drawn.front().color.alpha(), 1.0 / 20);
    EXPECT_DOUBLE_EQ(drawn.back().color.alpha(), 1.0);
}

// Each curve runs from point 0 to point 3 with points 1 and 2 as controls,
// all inside the rectangle.
TEST(CurvetailRenderer, CurvesAreCubicsBetweenBouncingPoints)
{
    const platform::Rect offset { 100, -50, 640, 400 };
    const auto ph = CurvetailRenderer::phases(42);
    HVRandom g(42);
    for (double phase : ph)
        EXPECT_EQ(phase, g.unit());
    const auto c = CurvetailRenderer::curve(777, ph, offset);
    EXPECT_EQ(curves(777, 55, offset).back().points, c);
    EXPECT_NEAR(CurvetailRenderer::point(2, 777, ph, offset).x, offset.minX() + 640 * HVGeometry::bounce(0.0016 * 777 + ph[4], 1), 1e-9);
    for (std::uint64_t m : { 0u, 333u, 50'000u, 999'999u }) {
        for (const auto& p : CurvetailRenderer::curve(m, ph, offset)) {
            EXPECT_GE(p.x, offset.minX());
            EXPECT_LE(p.x, offset.maxX());
            EXPECT_GE(p.y, offset.minY());
            EXPECT_LE(p.y, offset.maxY());
        }
    }
}

TEST(CurvetailRenderer, LineWidthFollowsTheShorterSideWithAMinimum)
{
    EXPECT_DOUBLE_EQ(CurvetailRenderer::lineWidth(wide), 2.0);
    EXPECT_DOUBLE_EQ(CurvetailRenderer::lineWidth({ 0, 0, 200, 100 }), 0.6);
}

// Positions and hue count the tick modulo a million, so the newest curve
// jumps back to that of tick 0.
TEST(CurvetailRenderer, TickStartsOverAfterAMillion)
{
    EXPECT_EQ(curves(1'000'000).back().points, curves(0).back().points);
    EXPECT_EQ(curves(1'000'000).front().points, curves(999'946).back().points);
}

TEST(CurvetailRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(54), at(55), at(999'999), at(3, 8) });
    expectRepeatableFrames([] { return makeRenderer({ { "CurvetailTailLength", 100 } }); }, { at(100), at(6000) });
}

// Too large for a layer, the curves are stroked one path each, at the line width.
TEST(CurvetailRenderer, HugeRectanglesDrawTheWholeTrail)
{
    const auto strokes = operationsOf(expectHugeRectangleDraws(*makeRenderer(), at(500)), Kind::strokePath);
    ASSERT_EQ(strokes.size(), 55u);
    for (const auto& stroke : strokes) {
        EXPECT_DOUBLE_EQ(stroke.lineWidth(), 1e300 / 500);
        EXPECT_EQ(stroke.strokeStyle.cap, platform::LineCap::butt);
    }
}

TEST(CurvetailSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Curvetail");
}

} // namespace
} // namespace hv::CurvetailTests
