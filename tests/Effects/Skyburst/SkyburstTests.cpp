/*
 * Checks a fireworks saver by recording its drawing calls and comparing them with a timeline and
 * positions worked out here. A launch starts every 65 ticks, climbs as a rocket until age 49, and
 * from age 50 to 159 is drawn as 48 sparks. Launches come in groups of the erase frequency, and a
 * new group hides what is left of the one before. Each launch has its own generator: the rocket
 * takes its draws first and the sparks continue from there, so tests that predict sparks must call
 * in that order.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Skyburst/SkyburstConfiguration.h"
#include "Skyburst/SkyburstRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::SkyburstTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using Launch = SkyburstRenderer::Launch;
using namespace effects::test;

std::shared_ptr<SkyburstRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return SkyburstRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect sky { 0, 0, 1600, 1000 };

// A stored 0 must count as no value, so the defaults of 20 and 35 come back.
TEST(SkyburstSettings, DefaultsAndStoredZeroGiveTheInitialValues)
{
    auto renderer = makeRenderer({ { "SkyburstEraseFreq", 0 }, { "SkyburstFrameRate", 0 } });
    EXPECT_EQ(renderer->preferences()["SkyburstEraseFreq"], 20);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
}

// Early ticks list only launches that happened; a new group starts on a
// cleared sky; a launch is gone at age 160.
TEST(SkyburstRenderer, VisibleLaunchesFollowTheTimeline)
{
    using List = std::vector<Launch>;
    // Each entry is a launch number and its age, newest first. Tick 159 is 2 * 65 + 29, so launch
    // 2 has age 29, launch 1 has 94 and launch 0 has 159; one tick later launch 0 reaches 160 and
    // drops out.
    EXPECT_EQ(SkyburstRenderer::launches(0, 20), (List { { 0, 0 } }));
    EXPECT_EQ(SkyburstRenderer::launches(1, 20), (List { { 0, 1 } }));
    EXPECT_EQ(SkyburstRenderer::launches(64, 20), (List { { 0, 64 } }));
    EXPECT_EQ(SkyburstRenderer::launches(65, 20), (List { { 1, 0 }, { 0, 65 } }));
    EXPECT_EQ(SkyburstRenderer::launches(159, 20), (List { { 2, 29 }, { 1, 94 }, { 0, 159 } }));
    EXPECT_EQ(SkyburstRenderer::launches(160, 20), (List { { 2, 30 }, { 1, 95 } }));
    // With groups of 5, launch 5 opens the second group at 5 * 65 = 325. Launches 3 and 4, at ages
    // 130 and 65, would still be young enough to show, but belong to the first group.
    EXPECT_EQ(SkyburstRenderer::launches(325, 5), (List { { 5, 0 } }));
    EXPECT_EQ(SkyburstRenderer::launches(390, 5), (List { { 6, 0 }, { 5, 65 } }));
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    for (const Launch& launch : SkyburstRenderer::launches(largest, 50))
        EXPECT_LT(launch.age, 160u);
}

TEST(SkyburstRenderer, RocketsThenBurstsOfFortyEightSparks)
{
    auto renderer = makeRenderer();
    // A rocket is one ellipse and one stroke for its tail, while a burst is strokes only. At tick
    // 65 the 48 sparks of launch 0 join the tail of launch 1; at tick 159 launches 0 and 1 have
    // burst and launch 2 is still climbing.
    auto count = [&](std::uint64_t tick, Kind kind) { return operationsOf(recordFrame(*renderer, sky, at(tick)), kind).size(); };
    EXPECT_EQ(count(0, Kind::fillEllipse), 1u);
    EXPECT_EQ(count(0, Kind::strokePath), 1u);
    EXPECT_EQ(count(49, Kind::strokePath), 1u);
    EXPECT_EQ(count(50, Kind::fillEllipse), 0u);
    EXPECT_EQ(count(50, Kind::strokePath), 48u);
    EXPECT_EQ(count(65, Kind::strokePath), 49u);
    EXPECT_EQ(count(159, Kind::strokePath), 1u + 2 * 48);
    auto grouped = makeRenderer({ { "SkyburstEraseFreq", 5 } });
    const auto operations = recordFrame(*grouped, sky, at(325));
    EXPECT_EQ(operationsOf(operations, Kind::fillEllipse).size(), 1u);
    EXPECT_EQ(operationsOf(operations, Kind::strokePath).size(), 1u);
}

TEST(SkyburstRenderer, RocketStartsAtTheBottomAndArrivesAtTheBurstPoint)
{
    auto renderer = makeRenderer();
    // Repeats the renderer's own draws for launch 0, so the positions below are not fixed numbers.
    HVRandom g(SkyburstRenderer::launchSeed(42, 0, 20));
    const auto rocket = SkyburstRenderer::rocket(g);
    const auto start = operationsOf(recordFrame(*renderer, sky, at(0)), Kind::fillEllipse);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_DOUBLE_EQ(start[0].rect.x(), 1600 * rocket.launchX);
    EXPECT_DOUBLE_EQ(start[0].rect.y(), 0);
    // Sizes follow the scale, 1.25 for this rectangle: 3 * 1.25 for the rocket, 12 * 1.25 for the
    // tail's length and 1 * 1.25 for its width.
    EXPECT_DOUBLE_EQ(start[0].rect.size.width, 3.75);
    const auto tail = operationsOf(recordFrame(*renderer, sky, at(0)), Kind::strokePath);
    EXPECT_DOUBLE_EQ(tail[0].points[0].y - tail[0].points[1].y, -15);
    EXPECT_DOUBLE_EQ(tail[0].lineWidth(), 1.25);
    EXPECT_EQ(tail[0].strokeColor, HVGeometry::color(rocket.hue, 0.5));

    // In a small rectangle scaled sizes give way to minimums: 1 for the rocket, 0.5 for its tail
    // and, at tick 60 after the burst, 0.6 for a spark.
    const auto small = recordFrame(*renderer, { 0, 0, 200, 150 }, at(0));
    EXPECT_DOUBLE_EQ(operationsOf(small, Kind::fillEllipse)[0].rect.size.width, 1.0);
    EXPECT_DOUBLE_EQ(operationsOf(small, Kind::strokePath)[0].lineWidth(), 0.5);
    EXPECT_DOUBLE_EQ(operationsOf(recordFrame(*renderer, { 0, 0, 200, 150 }, at(60)), Kind::strokePath)[0].lineWidth(), 0.6);
    // In proportion to 1.25 at 1000, a side of 39 would give 0.04875, so the lower bound of 0.05
    // applies.
    EXPECT_DOUBLE_EQ(SkyburstRenderer::scale({ 0, 0, 39, 500 }), 0.05);
}

// The sparks' speeds follow the rocket's four draws; the burst fades to
// nothing over 110 ticks.
TEST(SkyburstRenderer, SparksFlyFallAndFade)
{
    auto renderer = makeRenderer();
    HVRandom g(SkyburstRenderer::launchSeed(42, 0, 20));
    // Must come before the loop: it moves the generator on to where the spark speeds begin.
    const auto rocket = SkyburstRenderer::rocket(g);
    const auto sparks = operationsOf(recordFrame(*renderer, sky, at(50 + 10)), Kind::strokePath);
    ASSERT_EQ(sparks.size(), 48u);
    const double m = 1.25;
    for (int j = 0; j < 48; ++j) {
        // One draw per spark, in drawing order; skipping one would shift the speeds of all later
        // sparks.
        const double v = g.between(2.5, 6.0) * m;
        const double theta = 2 * M_PI * j / 48;
        // Ten ticks after the burst a spark has flown 10 * v along its angle and fallen 0.035 *
        // 1.25 * 10 * 10 = 4.375.
        const platform::Point head { 1600 * rocket.burstX + 10 * v * std::cos(theta), 1000 * rocket.burstY + 10 * v * std::sin(theta) - 0.035 * m * 100 };
        EXPECT_NEAR(sparks[static_cast<std::size_t>(j)].points[1].x, head.x, 1e-9) << j;
        EXPECT_NEAR(sparks[static_cast<std::size_t>(j)].points[1].y, head.y, 1e-9) << j;
        EXPECT_EQ(sparks[static_cast<std::size_t>(j)].strokeColor, HVGeometry::color(rocket.hue + 0.015 * (j % 3), 1 - 10.0 / 110)) << j;
    }
    // Launches are drawn newest first, so the last stroke belongs to launch 0, 109 ticks after its
    // burst, with 1 of 110 parts of its opacity left.
    EXPECT_NEAR(operationsOf(recordFrame(*renderer, sky, at(159)), Kind::strokePath).back().strokeColor.alpha(), 1.0 / 110, 1e-12);
}

TEST(SkyburstRenderer, LaunchSeedsRepeatWithTheSaverSeed)
{
    EXPECT_EQ(SkyburstRenderer::launchSeed(10, 3, 20), 13u);
    // Launch 23 is number 3 of the second group of 20: it gets the same 10 + 3, plus the constant
    // once for the group.
    EXPECT_EQ(SkyburstRenderer::launchSeed(10, 23, 20), 13u + 0x9E3779B97F4A7C15);
    EXPECT_EQ(recordFrame(*makeRenderer(), sky, at(777, 3)).size(), recordFrame(*makeRenderer(), sky, at(777, 3)).size());
}

TEST(SkyburstRenderer, RectanglesThatCannotBeDrawnDrawNothingAndHugeOnesStayBounded)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 0 }, at(70)).empty());
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, -0.0, 10 }, at(70)).empty());
    // At tick 120 launches 0 and 1 have ages 120 and 55, both burst, which makes 2 * 48 strokes
    // whatever the size.
    EXPECT_EQ(operationsOf(recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(120)), Kind::strokePath).size(), 96u);
    renderHugeRectangles(*renderer, at(120));
}

TEST(SkyburstRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto make = [] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer()); };
    EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4322, 9), at(0, 9), at(99, 1) }));
}

TEST(SkyburstSaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Skyburst");
}

} // namespace
} // namespace hv::SkyburstTests
