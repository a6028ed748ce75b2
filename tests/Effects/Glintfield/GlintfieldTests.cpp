#include "tests/Effects/EffectTestSupport.h"

#include "Glintfield/GlintfieldConfiguration.h"
#include "Glintfield/GlintfieldRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>
#include <vector>

namespace hv::GlintfieldTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

static_assert(!std::is_constructible_v<GlintfieldRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<GlintfieldRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return GlintfieldRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate of 30: two ticks of the 60-tick clock per frame.
HVFrame at(std::uint64_t index, std::uint64_t seed = 42)
{
    return { index, 30, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

TEST(GlintfieldSettings, StarsRotationAndFrameRate)
{
    expectControls(glintfieldControls(), {
        HVControl("GlintfieldCount", "Stars", HVControl::Kind::integer(200, 1800), 900),
        HVControl("GlintfieldRotation", "Seconds per rotation", HVControl::Kind::integer(20, 180), 90, {}, false, 0, "s"),
        HVControl("GlintfieldFrameRate", "Frames per second", HVControl::Kind::integer(10, 60), 30),
    });
    auto defaults = makeRenderer();
    EXPECT_EQ(defaults->framesPerSecond(), 30);
    EXPECT_EQ(defaults->preferences()["GlintfieldCount"], 900);
    EXPECT_EQ(defaults->preferences()["GlintfieldRotation"], 90);
}

TEST(GlintfieldRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
}

// One disc per point, filled through the tiles of a layer over the black fill;
// the count of the last render is kept for inspection.
TEST(GlintfieldRenderer, DrawsOneDiscPerPointAndCountsThem)
{
    for (std::int64_t count : { 200, 900, 1800 }) {
        auto renderer = makeRenderer({ { "GlintfieldCount", count } });
        EXPECT_EQ(renderer->discs(wide, at(500)).size(), static_cast<std::size_t>(count));
        const auto operations = recordFrame(*renderer, wide, at(500));
        ASSERT_GT(operations.size(), 1u);
        EXPECT_EQ(operationsOf(operations, Kind::drawImage).size(), operations.size() - 1);
        EXPECT_EQ(renderer->glintfieldDrawn(), count);
        (void)recordFrame(*renderer, { 0, 0, 0, 100 }, at(500));
        EXPECT_EQ(renderer->glintfieldDrawn(), 0);
    }
}

TEST(GlintfieldRenderer, PointsAreSevenDrawsEach)
{
    HVRandom g(9);
    HVRandom h(9);
    (void)GlintfieldRenderer::point(g);
    for (int i = 0; i < 7; ++i)
        (void)h.next();
    EXPECT_EQ(g.state, h.state);
}

TEST(GlintfieldRenderer, HalfATurnShowsEveryPointOnTheMirrorSide)
{
    const std::int64_t seconds = 90;
    EXPECT_EQ(GlintfieldRenderer::angle(0, seconds), 0.0);
    EXPECT_DOUBLE_EQ(GlintfieldRenderer::angle(2700, seconds), std::numbers::pi);
    EXPECT_EQ(GlintfieldRenderer::angle(5400, seconds), 0.0);
    HVRandom g(5);
    const platform::Point centre { 800, 500 };
    for (int i = 0; i < 50; ++i) {
        const auto p = GlintfieldRenderer::point(g);
        const auto front = GlintfieldRenderer::disc(p, 0, 0, centre, 350, 1.25);
        const auto back = GlintfieldRenderer::disc(p, std::numbers::pi, 0, centre, 350, 1.25);
        // Unturned: x and depth as generated; turned half way: both negated.
        const double q = 3 / (3 - p.z);
        EXPECT_NEAR(front.centre.x, centre.x + q * 350 * p.x, 1e-9);
        const double mirrored = 3 / (3 + p.z);
        EXPECT_NEAR(back.centre.x, centre.x - mirrored * 350 * p.x, 1e-9);
        EXPECT_NEAR(back.centre.y, centre.y + mirrored * 350 * p.y, 1e-9);
    }
}

// On 1600 × 1000 the ball's radius is 350 and discs run from about 1.31 to
// 5.25 across; small previews draw every point at the 1.1 minimum.
TEST(GlintfieldRenderer, BallFillsTheShorterSideAndDiscsKeepTheirSizes)
{
    auto renderer = makeRenderer({ { "GlintfieldCount", 1800 } });
    for (std::uint64_t index : { 0u, 1u, 1350u, 4000u }) {
        for (const auto& disc : renderer->discs(wide, at(index))) {
            const double d = disc.diameter;
            EXPECT_GE(d, 1.4 * 1.25 * 0.75 - 1e-9);
            EXPECT_LE(d, 2.8 * 1.25 * 1.5 + 1e-9);
            // Within the ball's radius, seen at most 1.5 times larger.
            EXPECT_LE(std::hypot(disc.centre.x - 800, disc.centre.y - 500), 350 * 1.5 + 1e-9);
            const auto& color = disc.color;
            EXPECT_GE(color.alpha(), 0.12 - 1e-12);
            EXPECT_LE(color.alpha(), 1.0);
            EXPECT_GE(color.red(), 0.78);
            EXPECT_GE(color.green(), 0.85);
            EXPECT_EQ(color.blue(), 1.0);
        }
    }
    for (const auto& disc : renderer->discs({ 0, 0, 200, 150 }, at(10)))
        EXPECT_EQ(disc.diameter, 1.1);
}

// The clock is a fixed 60 ticks per second, whatever the frame rate.
TEST(GlintfieldRenderer, SameTickSamePictureAtAnyFrameRate)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(framePixels(*renderer, { 900, 30, 3 }, { 96, 60 }), framePixels(*renderer, { 1800, 60, 3 }, { 96, 60 }));
    EXPECT_NE(framePixels(*renderer, { 900, 30, 3 }, { 96, 60 }), framePixels(*renderer, { 901, 30, 3 }, { 96, 60 }));
}

TEST(GlintfieldRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(2699), at(2700), at(1'000'000'000'000), at(5, 6) });
    expectRepeatableFrames([] { return makeRenderer({ { "GlintfieldCount", 1800 }, { "GlintfieldRotation", 20 } }); }, { at(0), at(600) });
}

// A renderer keeps its points between frames: after the count or the seed
// changes, each frame is what a fresh renderer with those settings draws.
TEST(GlintfieldRenderer, KeptPointsFollowTheCountAndTheSeed)
{
    auto kept = makeRenderer();
    const std::vector<std::pair<std::int64_t, std::uint64_t>> steps { { 900, 42 }, { 300, 42 }, { 300, 7 }, { 1200, 7 }, { 900, 42 } };
    for (const auto& step : steps) {
        const std::int64_t count = step.first;
        const std::uint64_t seed = step.second;
        kept->modifyPreferences([count](HVPreferences& p) { p.set("GlintfieldCount", count); });
        auto fresh = makeRenderer({ { "GlintfieldCount", count } });
        EXPECT_EQ(framePixels(*kept, at(40, seed)), framePixels(*fresh, at(40, seed))) << count << " points of seed " << seed;
    }
}

// Too large for a layer, the points are filled one path each.
TEST(GlintfieldRenderer, HugeRectanglesDrawEveryPoint)
{
    auto renderer = makeRenderer();
    const auto operations = expectHugeRectangleDraws(*renderer, at(12));
    EXPECT_EQ(operationsOf(operations, Kind::fillEllipse).size(), 900u);
    EXPECT_EQ(renderer->glintfieldDrawn(), 900);
}

TEST(GlintfieldSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Glintfield");
}

} // namespace
} // namespace hv::GlintfieldTests
