#include "tests/Effects/EffectTestSupport.h"

#include "Curvetail/CurvetailConfiguration.h"
#include "Curvetail/CurvetailRenderer.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace hv {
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

std::vector<platform::RecordedOperation> curves(CurvetailRenderer& renderer, std::uint64_t tick, platform::Rect rect = wide)
{
    return operationsOf(recordFrame(renderer, rect, at(tick)), Kind::strokePath);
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
    auto renderer = makeRenderer();
    for (std::uint64_t tick : { 0u, 1u, 54u, 55u })
        EXPECT_EQ(curves(*renderer, tick).size(), CurvetailRenderer::curveCount(tick, 55)) << tick;
    EXPECT_EQ(operationsOf(recordFrame(*renderer, wide, { largest, 35, 1 }), Kind::strokePath).size(), 55u);
}

// Oldest first with alpha 1 / L, newest last and opaque; the hue turns with
// the tick of each curve.
TEST(CurvetailRenderer, TrailFadesTowardItsOldEnd)
{
    auto renderer = makeRenderer({ { "CurvetailTailLength", 20 } });
    const auto drawn = curves(*renderer, 1000);
    ASSERT_EQ(drawn.size(), 20u);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const double age = static_cast<double>(19 - i);
        EXPECT_EQ(drawn[i].strokeColor, HVGeometry::color((1000 - age) * 0.004, (20 - age) / 20)) << i;
    }
    EXPECT_DOUBLE_EQ(drawn.front().strokeColor.alpha(), 1.0 / 20);
    EXPECT_DOUBLE_EQ(drawn.back().strokeColor.alpha(), 1.0);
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
    auto renderer = makeRenderer();
    const auto drawn = curves(*renderer, 777, offset);
    const auto c = CurvetailRenderer::curve(777, ph, offset);
    const auto& elements = drawn.back().path.elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].points[0], c[0]);
    EXPECT_EQ(elements[1].kind, platform::PathElement::Kind::curveTo);
    EXPECT_EQ(elements[1].points[0], c[1]);
    EXPECT_EQ(elements[1].points[1], c[2]);
    EXPECT_EQ(elements[1].points[2], c[3]);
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
    auto renderer = makeRenderer();
    const std::pair<platform::Rect, double> cases[] = { { wide, 2.0 }, { { 0, 0, 200, 100 }, 0.6 } };
    for (auto [rect, width] : cases) {
        EXPECT_DOUBLE_EQ(CurvetailRenderer::lineWidth(rect), width);
        for (const auto& curve : curves(*renderer, 300, rect))
            EXPECT_DOUBLE_EQ(curve.lineWidth(), width);
    }
}

// Positions and hue count the tick modulo a million, so the newest curve
// jumps back to that of tick 0.
TEST(CurvetailRenderer, TickStartsOverAfterAMillion)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(curves(*renderer, 1'000'000).back().path, curves(*renderer, 0).back().path);
    EXPECT_EQ(curves(*renderer, 1'000'000).front().path, curves(*renderer, 999'946).back().path);
}

TEST(CurvetailRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(54), at(55), at(999'999), at(3, 8) });
    expectRepeatableFrames([] { return makeRenderer({ { "CurvetailTailLength", 100 } }); }, { at(100), at(6000) });
}

TEST(CurvetailRenderer, HugeRectanglesDrawTheWholeTrail)
{
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*makeRenderer(), at(500)), Kind::strokePath).size(), 55u);
}

TEST(CurvetailSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Curvetail", { { "CurvetailTailLength", "Trail length" }, { "CurvetailFrameRate", "Frames per second" } });
}

} // namespace
} // namespace hv
