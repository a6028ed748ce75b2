/*
 * Checks a ball and paddle game whose picture is worked out from the rectangle, the frame and the
 * settings alone, with no state carried from frame to frame. A test builds a renderer from stored
 * numbers, asks layout for the positions of one frame and compares them with a formula written out
 * here, or records the drawing operations and looks at their order and colours. A frame is given
 * as index, frames per second and seed. The tests share only the constant court, so they can run
 * in any order.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "Batvolley/BatvolleyConfiguration.h"
#include "Batvolley/BatvolleyRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::BatvolleyTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using namespace effects::test;

// Settings left out of the map take their defaults, so an empty map gives speed 100 and theme 0.
std::shared_ptr<BatvolleyRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return BatvolleyRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame on the 60 Hz game clock: the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 60, seed };
}

// The shorter side is 600, and the sizes and positions expected below are worked out from it.
const platform::Rect court { 0, 0, 1000, 600 };

TEST(BatvolleySettings, DefaultsAndBounds)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(renderer->preferences()["BatvolleySpeed"], 100);
    EXPECT_EQ(renderer->preferences()["BatvolleyTheme"], 0);
    EXPECT_EQ(renderer->framesPerSecond(), 30);
    // Numbers out of range move to the nearest bound: speed 0 becomes 25 and theme 7 becomes 1.
    auto bounded = makeRenderer({ { "BatvolleySpeed", 0 }, { "BatvolleyTheme", 7 } });
    EXPECT_EQ(bounded->preferences()["BatvolleySpeed"], 25);
    EXPECT_EQ(bounded->preferences()["BatvolleyTheme"], 1);
}

TEST(BatvolleyRenderer, SizesFollowTheShorterSide)
{
    // With a shorter side of 600 the ball is 0.0375 of it (22.5), the paddle 0.12 wide (72) and
    // 0.025 high (15), its lower edge at 0.125 (75). The width of 1000 plays no part.
    const auto game = makeRenderer()->layout(court, at(1234));
    ASSERT_TRUE(game);
    EXPECT_DOUBLE_EQ(game->ball.size.width, 22.5);
    EXPECT_DOUBLE_EQ(game->ball.size.height, 22.5);
    EXPECT_DOUBLE_EQ(game->paddle.size.width, 72);
    EXPECT_DOUBLE_EQ(game->paddle.size.height, 15);
    EXPECT_DOUBLE_EQ(game->paddle.y(), 75);
}

// The closed form against its own definition: the ball folds back at the
// side walls, at the top edge and exactly on the paddle's top.
TEST(BatvolleyRenderer, BallFollowsTheCourseAndLandsOnThePaddle)
{
    auto renderer = makeRenderer();
    const auto k = BatvolleyRenderer::course(42);
    HVRandom g(42);
    // The course draws from the seed's generator in this order, across before rise. Swapping the
    // draws would change the course of every seed.
    EXPECT_EQ(k.across, 180 + g.integer(180));
    EXPECT_EQ(k.rise, 150 + g.integer(180));
    EXPECT_LT(k.phaseX, 2 * k.across);
    EXPECT_LT(k.phaseY, 2 * k.rise);
    // Half the ball's side. The centre therefore moves between 11.25 from each side wall, and from
    // 101.25, where the ball rests on the paddle's top, up to 588.75.
    const double e = 11.25;
    const double low = 75 + 15 + e;
    for (std::uint64_t t = 0; t < 2000; t += 7) {
        const auto game = renderer->layout(court, at(t));
        ASSERT_TRUE(game);
        // A there-and-back trip takes 2 × across ticks, so fx runs from 0 to 2 and the part above
        // 1 is folded back. With across 200 and t + phaseX 300, fx is 1.5, folds to 0.5 and puts
        // the centre at x 500. The tick stands for the distance because the speed is 100.
        const double fx = static_cast<double>((t + k.phaseX) % (2 * k.across)) / static_cast<double>(k.across);
        const double fy = static_cast<double>((t + k.phaseY) % (2 * k.rise)) / static_cast<double>(k.rise);
        EXPECT_NEAR(game->ball.midX(), e + (1000 - 2 * e) * (fx <= 1 ? fx : 2 - fx), 1e-9) << t;
        EXPECT_NEAR(game->ball.midY(), low + (600 - e - low) * (fy <= 1 ? fy : 2 - fy), 1e-9) << t;
        EXPECT_GE(game->ball.minY(), game->paddle.maxY() - 1e-9);
        EXPECT_GE(game->paddle.minX(), 0);
        EXPECT_LE(game->paddle.maxX(), 1000 + 1e-9);
        // Centred under the ball unless a side holds it.
        if (game->ball.midX() > 36 && game->ball.midX() < 964)
            EXPECT_NEAR(game->paddle.midX(), game->ball.midX(), 1e-9);
        else
            EXPECT_TRUE(game->paddle.minX() == 0 || std::fabs(game->paddle.maxX() - 1000) < 1e-9);
    }
}

TEST(BatvolleyRenderer, PositionDependsOnElapsedTimeAndDistanceOnly)
{
    auto renderer = makeRenderer();
    // Both frames lie 10 seconds in, and below, 666 ticks at speed 50 go as far as 333 at speed
    // 100. The last expectation shows that one tick more does move the game.
    EXPECT_EQ(renderer->layout(court, { 300, 30, 5 }), renderer->layout(court, { 600, 60, 5 }));
    auto half = makeRenderer({ { "BatvolleySpeed", 50 } });
    EXPECT_EQ(renderer->layout(court, at(333, 5)), half->layout(court, at(666, 5)));
    EXPECT_NE(renderer->layout(court, at(333, 5)), renderer->layout(court, at(334, 5)));
}

// floor(S t / 100) is exact for every tick, also where S × t passes 64 bits.
TEST(BatvolleyRenderer, DistanceIsExactForTheLargestTicks)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    // The product needs more than 64 bits, so the reference value is worked out in 128. The third
    // argument of travelled is the length the distance is reduced by.
    const auto exact = static_cast<unsigned __int128>(largest) * 200 / 100;
    EXPECT_EQ(BatvolleyRenderer::travelled(largest, 200, 658), static_cast<std::uint64_t>(exact % 658));
    EXPECT_EQ(BatvolleyRenderer::travelled(250, 100, 1000), 250u);
    // 250 × 25 / 100 is 62.5, rounded down.
    EXPECT_EQ(BatvolleyRenderer::travelled(250, 25, 1000), 62u);
    EXPECT_TRUE(makeRenderer()->layout(court, { largest, 1, 3 }));
}

TEST(BatvolleyRenderer, ThemeSetsBackgroundAndForeground)
{
    for (std::int64_t theme : { 0, 1 }) {
        auto renderer = makeRenderer({ { "BatvolleyTheme", theme } });
        const auto operations = recordFrame(*renderer, court, at(99));
        // One frame is three operations from back to front: background, ball, paddle.
        ASSERT_EQ(operations.size(), 3u);
        const auto background = theme == 1 ? platform::Color::black() : platform::Color::white();
        const auto foreground = theme == 1 ? platform::Color::white() : platform::Color::black();
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        EXPECT_EQ(operations[0].fillColor, background);
        EXPECT_EQ(operations[1].kind, Kind::fillEllipse);
        EXPECT_EQ(operations[1].rect, renderer->layout(court, at(99))->ball);
        EXPECT_EQ(operations[1].fillColor, foreground);
        EXPECT_EQ(operations[2].kind, Kind::fillRect);
        EXPECT_EQ(operations[2].fillColor, foreground);
    }
}

TEST(BatvolleyRenderer, RectanglesThatCannotBeDrawnGiveNoGame)
{
    auto renderer = makeRenderer();
    // A side of zero or one that is not a number gives no game and no drawing at all, not even the
    // background.
    for (platform::Rect rect : { platform::Rect { 0, 0, 0, 600 }, platform::Rect { 0, 0, 1000, std::numeric_limits<double>::quiet_NaN() } }) {
        EXPECT_FALSE(renderer->layout(rect, at(5)));
        EXPECT_TRUE(recordFrame(*renderer, rect, at(5)).empty());
    }
    // Sides of 1e300 are finite, but the product of two such lengths is not. The positions must
    // stay finite all the same.
    const auto huge = renderer->layout({ 0, 0, 1e300, 1e300 }, at(5));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isfinite(huge->ball.midX()) && std::isfinite(huge->paddle.minX()));
    renderHugeRectangles(*renderer, at(5));
}

TEST(BatvolleyRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto make = [] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer({ { "BatvolleyTheme", 1 } })); };
    // The frames step forward, jump back to 0 and change the seed, so anything a renderer kept
    // from an earlier frame would show.
    EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4330, 9), at(0, 9), at(99, 1) }));
}

TEST(BatvolleySaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Batvolley");
}

} // namespace
} // namespace hv::BatvolleyTests
