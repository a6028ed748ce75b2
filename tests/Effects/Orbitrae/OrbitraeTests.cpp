/*
 * Tests the Orbitrae effect at three levels: single steps of its body simulation, the renderer's
 * way through cycles and snapshots, and the operations it draws. simulate moves, attracts, merges
 * and breaks up a plain list of bodies, so the step tests call it directly with hand-made lists.
 * advance brings a renderer to the step of a frame, starting a cycle from the seed or replaying
 * from a snapshot, and the drawing tests then compare the recorded shapes with the bodies it
 * holds. Many comparisons are exact, so even a reordered multiplication in the simulation can fail
 * them.
 */
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Orbitrae/OrbitraeConfiguration.h"
#include "Orbitrae/OrbitraeRenderer.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace hv::OrbitraeTests {
namespace {

using Body = OrbitraeRenderer::Body;
using Kind = platform::RecordedOperation::Kind;
using effects::test::framePixels;
using effects::test::recordFrame;
using effects::test::storedNumbers;

static_assert(!std::is_constructible_v<OrbitraeRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

// Settings left out of the map take their defaults, so makeRenderer() starts with 30 bodies.
std::shared_ptr<OrbitraeRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return OrbitraeRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 50, seed };
}

TEST(OrbitraeSettings, DefaultsAreThirtyBodiesAtFiftyFramesPerSecond)
{
    const auto& controls = orbitraeControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].key, "OrbitraeStartingPlanetNumber");
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(10, 100));
    EXPECT_EQ(controls[1].key, "OrbitraeFrameRate");
    // A stored 0 lies outside 10 to 100 and reads back as the default 30, not as the nearest limit
    // 10.
    auto renderer = makeRenderer({ { "OrbitraeStartingPlanetNumber", 0 }, { "OrbitraeFrameRate", 0 } });
    EXPECT_EQ(renderer->preferences()["OrbitraeStartingPlanetNumber"], 30);
    EXPECT_EQ(renderer->framesPerSecond(), 50);
}

TEST(OrbitraeSaver, IsInstalledWithItsLauncherEffectAndStrings)
{
    effects::test::expectInstalledSaver("Orbitrae");
}

// --- Simulation ---

TEST(OrbitraeSimulation, ACycleStartsFromBodiesOfTheSeedWithNoMomentum)
{
    auto renderer = makeRenderer();
    renderer->advance(at(0));
    EXPECT_EQ(renderer->step(), 0);
    const auto& bodies = renderer->bodies();
    ASSERT_EQ(bodies.size(), 30u);
    double px = 0, py = 0;
    for (const Body& body : bodies) {
        EXPECT_EQ(body.mass, 1.0);
        px += body.vx;
        py += body.vy;
    }
    // Every mass is 1, so the sum of velocities is the momentum. Taking the mean away leaves
    // rounding errors, hence the tolerance.
    EXPECT_NEAR(px, 0, 1e-12);
    EXPECT_NEAR(py, 0, 1e-12);

    // The first body is the generator's first four draws, before the mean is taken away.
    HVRandom rng(42);
    // The first draw is x and the second y, scaled to a field of 800 × 500; swapping the draws
    // would change every picture of a seed. The velocities are not compared, since the mean has
    // been taken from them.
    EXPECT_EQ(bodies[0].x, rng.unit() * 800);
    EXPECT_EQ(bodies[0].y, rng.unit() * 500);
}

TEST(OrbitraeSimulation, TouchingBodiesMergeKeepingMassAndMomentum)
{
    struct Case {
        double apart;
        std::size_t left;
    };
    // A unit body has radius 2, so two of them touch at a distance of 4: 3.9 merges and 4.1 does
    // not.
    for (const Case c : { Case { 3.9, 1 }, Case { 4.1, 2 } }) {
        std::vector<Body> bodies { { 100, 100, 1, 0, 1 }, { 100 + c.apart, 100, -1, 0.5, 1 } };
        // Motion first: the bodies move by their velocities before they meet.
        bodies[0].x -= 1;
        bodies[1].x += 1;
        bodies[1].y -= 0.5;
        // The second argument is the starting number of bodies, which sets the break-up threshold:
        // 0.65 × 30 = 19.5, far above the merged mass of 2.
        OrbitraeRenderer::simulate(bodies, 30);
        ASSERT_EQ(bodies.size(), c.left) << c.apart;
        if (c.left == 1) {
            // Velocities average by mass: x is (1 - 1) / 2 = 0 and y is (0 + 0.5) / 2 = 0.25. The
            // merged body keeps the first one's position instead of moving to the midpoint.
            EXPECT_EQ(bodies[0], (Body { 100, 100, 0, 0.25, 2 }));
        } else {
            EXPECT_GT(bodies[0].vx, 1); // pulled toward the other
            EXPECT_LT(bodies[1].vx, -1);
        }
    }
}

// The pull of a pair is 32 / max(d², 16)^1.5 to the last bit: the cases
// are distances where forming the power as m × √m rounds differently, and
// one closer than 4 units, where the distance counts as 4.
TEST(OrbitraeSimulation, ThePullIsThePowerOfTheClampedSquaredDistance)
{
    struct Case {
        double dx, dy, mass;
    };
    for (const Case c : { Case { 4.5, 3, 1 }, Case { 9.55, 3, 1 }, Case { 13.25, 3, 2 }, Case { 19.17, 3, 0.5 }, Case { 2.5, 1, 0.1 } }) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        std::vector<Body> bodies { { 100, 100, 0, 0, c.mass }, { 100 + c.dx, 100 + c.dy, 0, 0, 1 } };
        // Taken back from the stored positions, because 100 + dx rounds and the exact comparisons
        // below need the difference the simulation sees.
        const double dx = bodies[1].x - bodies[0].x;
        const double dy = bodies[1].y - bodies[0].y;
        const double d2 = dx * dx + dy * dy;
        const double m = std::max(d2, 16.0);
        const double f = 32 / std::pow(m, 1.5);
        // Skipped for the close pair: 2.5² + 1² = 7.25 is raised to 16, where both forms give
        // exactly 64 and could not differ.
        if (d2 >= 16) {
            ASSERT_NE(f, 32 / (m * std::sqrt(m))) << "a distance where the two forms agree shows nothing";
        }
        OrbitraeRenderer::simulate(bodies, 30);
        ASSERT_EQ(bodies.size(), 2u);
        // Both bodies start at rest, so the velocity after one step is the pull itself. Each side
        // is multiplied by the other body's mass and the signs are opposite, which keeps the total
        // momentum at zero.
        EXPECT_EQ(bodies[0].vx, 1 * dx * f);
        EXPECT_EQ(bodies[0].vy, 1 * dy * f);
        EXPECT_EQ(bodies[1].vx, -(c.mass * dx * f));
        EXPECT_EQ(bodies[1].vy, -(c.mass * dy * f));
    }
}

TEST(OrbitraeSimulation, AHeavyBodyBreaksIntoARingOfFragments)
{
    // Threshold 6.5 with ten starting bodies: mass 7 breaks into seven
    // fragments of mass 1 on a circle of radius 10.5, flying outward at 6.
    std::vector<Body> bodies { { 400, 250, 0, 0, 7 } };
    OrbitraeRenderer::simulate(bodies, 10);
    ASSERT_EQ(bodies.size(), 7u);
    for (const Body& fragment : bodies) {
        EXPECT_EQ(fragment.mass, 1.0);
        EXPECT_NEAR(std::hypot(fragment.x - 400, fragment.y - 250), 10.5, 1e-9);
        EXPECT_NEAR(std::hypot(fragment.vx, fragment.vy), 6, 1e-9);
    }
    // The first fragment sits at angle 0, directly to the right of the centre: 400 + 10.5.
    EXPECT_EQ(bodies[0].x, 410.5);

    // Exactly 0.65 N stays whole.
    std::vector<Body> atThreshold { { 400, 250, 0, 0, 6.5 } };
    OrbitraeRenderer::simulate(atThreshold, 10);
    EXPECT_EQ(atThreshold.size(), 1u);
}

TEST(OrbitraeSimulation, AFullListHasNoRoomForABreakUp)
{
    // Lays the bodies on a grid 80 apart across and 50 apart down, with masses of 0.01, so that
    // none of them touch and the count changes through a break-up alone.
    auto spread = [](std::size_t count) {
        std::vector<Body> bodies;
        for (std::size_t i = 0; i < count; ++i)
            bodies.push_back({ static_cast<double>(i % 10) * 80, static_cast<double>(i / 10) * 50, 0, 0, 0.01 });
        bodies[0].mass = 90;
        return bodies;
    };
    auto full = spread(100);
    OrbitraeRenderer::simulate(full, 100);
    EXPECT_EQ(full.size(), 100u);
    // Mass 90 is over the threshold of 0.65 × 100 = 65, so it is the lack of room that keeps this
    // body whole.
    EXPECT_EQ(full[0].mass, 90);

    // With 99 bodies the heavy one leaves 98, and only three fragments fit.
    auto roomForThree = spread(99);
    OrbitraeRenderer::simulate(roomForThree, 100);
    // 98 light bodies and three fragments make 101. The fragments share the mass, 90 / 3 = 30, and
    // are appended, so the last entry is one of them.
    ASSERT_EQ(roomForThree.size(), 101u);
    EXPECT_EQ(roomForThree.back().mass, 30);
}

TEST(OrbitraeSimulation, EachNewFrameCostsOneStepAndANewCycleStartsAfresh)
{
    auto renderer = makeRenderer();
    // Step 29999 is the last of cycle 0. The 30 snapshots fit one per 1000 steps, counting the one
    // at step 0.
    renderer->advance(at(29999));
    EXPECT_EQ(renderer->step(), 29999);
    EXPECT_EQ(renderer->snapshotCount(), 30u);
    renderer->advance(at(30000));
    EXPECT_EQ(renderer->step(), 0);
    EXPECT_EQ(renderer->snapshotCount(), 1u);
    EXPECT_EQ(renderer->bodies().size(), 30u);
    auto cycleZero = makeRenderer();
    cycleZero->advance(at(0));
    // The seed is the same in both, so the cycle number must enter into the starting bodies.
    EXPECT_NE(renderer->bodies(), cycleZero->bodies());
}

// --- Replays ---

// An earlier frame is replayed from the nearest snapshot; the result is what
// a fresh renderer computes from the start of the cycle.
TEST(OrbitraeReplay, AnEarlierFrameEqualsAFreshRenderersFrame)
{
    struct Case {
        std::uint64_t first, then;
    };
    // The pairs go back within the first 1000 steps, go back past a later snapshot to an earlier
    // one, and ask for the same frame twice.
    for (const Case c : { Case { 500, 400 }, Case { 2600, 1200 }, Case { 5, 5 } }) {
        SCOPED_TRACE(::testing::Message() << c.first << " then " << c.then);
        auto renderer = makeRenderer();
        (void)framePixels(*renderer, at(c.first));
        const auto replayed = framePixels(*renderer, at(c.then));
        EXPECT_EQ(renderer->step(), static_cast<std::int64_t>(c.then));
        auto fresh = makeRenderer();
        EXPECT_EQ(framePixels(*fresh, at(c.then)), replayed);
        // Bodies are compared as well as pixels, since a tiny drift in a position might not show
        // in the picture.
        EXPECT_EQ(fresh->bodies(), renderer->bodies());
    }
}

TEST(OrbitraeReplay, SeedCountAndResetEachStartTheCycleAgain)
{
    auto renderer = makeRenderer();
    renderer->advance(at(1500));
    EXPECT_EQ(renderer->snapshotCount(), 2u);
    renderer->advance(at(1500, 7));
    // The count is 2 again because the cycle was rebuilt up to step 1500; the comparison with a
    // fresh renderer is what shows that no state of the old seed was kept.
    EXPECT_EQ(renderer->snapshotCount(), 2u);
    auto otherSeed = makeRenderer();
    otherSeed->advance(at(1500, 7));
    EXPECT_EQ(renderer->bodies(), otherSeed->bodies());

    renderer->modifyPreferences([](HVPreferences& p) { p.set("OrbitraeStartingPlanetNumber", 10); });
    // Step -1 means that no state has been computed. The change of settings drops bodies' history
    // at once, and the next advance starts the cycle with the new count.
    EXPECT_EQ(renderer->step(), -1);
    EXPECT_EQ(renderer->snapshotCount(), 0u);
    renderer->advance(at(0, 7));
    EXPECT_EQ(renderer->bodies().size(), 10u);
}

// --- Drawing ---

TEST(OrbitraeDrawing, EveryBodyIsAHaloAndADisc)
{
    auto renderer = makeRenderer();
    const platform::Rect rect { { 10, 20 }, { 1600, 1000 } };
    const auto operations = recordFrame(*renderer, rect, at(0));
    // One background fill, then a halo and a disc for each of the 30 bodies.
    ASSERT_EQ(operations.size(), 1u + 60u);
    EXPECT_EQ(operations[0].kind, Kind::fillRect);
    const Body& first = renderer->bodies()[0];
    // The 800 × 500 field is stretched over the rectangle and shifted by its origin: here by 2 in
    // both directions, plus 10 and 20.
    const double cx = 10 + first.x / 800 * 1600;
    const double cy = 20 + first.y / 500 * 1000;
    // Scale 2: a unit body has radius 4, its halo twice that.
    EXPECT_EQ(operations[1].kind, Kind::fillEllipse);
    EXPECT_EQ(operations[1].rect, (platform::Rect { { cx - 8, cy - 8 }, { 16, 16 } }));
    // The faint halo comes before its disc; in the other order it would tint the white.
    EXPECT_EQ(operations[1].fillColor, platform::Color::grey(0.7, 0.15));
    EXPECT_EQ(operations[2].rect, (platform::Rect { { cx - 4, cy - 4 }, { 8, 8 } }));
    EXPECT_EQ(operations[2].fillColor, platform::Color::white());
}

TEST(OrbitraeDrawing, RectanglesThatCannotBeDrawnLeaveTheSimulationAlone)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (const platform::Rect rect : { platform::Rect { 0, 0, 0, 100 }, platform::Rect { 0, 0, nan, 100 } }) {
        // A new renderer for each rectangle, so that step -1 proves this very call did not advance
        // the simulation.
        auto renderer = makeRenderer();
        EXPECT_TRUE(recordFrame(*renderer, rect, at(20)).empty());
        EXPECT_EQ(renderer->step(), -1);
    }
    // An enormous rectangle is drawn with enormous discs, nothing worse.
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(3));
    // The bodies are counted after drawing, because merges in the first steps may leave fewer than
    // 30.
    EXPECT_EQ(operations.size(), 1u + 2 * renderer->bodies().size());
}

} // namespace
} // namespace hv::OrbitraeTests
