#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Orbglow/OrbglowConfiguration.h"
#include "Orbglow/OrbglowRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::OrbglowTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using namespace effects::test;

std::shared_ptr<OrbglowRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return OrbglowRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 20, seed };
}

TEST(OrbglowSettings, DefaultsAndTheWideRateRange)
{
    auto renderer = makeRenderer({ { "OrbglowEraseFreq", 0 }, { "OrbglowFrameRate", 0 } });
    EXPECT_EQ(renderer->preferences()["OrbglowEraseFreq"], 20);
    EXPECT_EQ(renderer->framesPerSecond(), 20);
    EXPECT_EQ(makeRenderer({ { "OrbglowFrameRate", 1 } })->framesPerSecond(), 1);
}

// One ball at tick 0, E at tick E - 1, then one again from the next generator.
TEST(OrbglowRenderer, PileGrowsOneBallPerTickAndStartsOver)
{
    auto renderer = makeRenderer();
    const std::pair<std::uint64_t, std::uint64_t> cases[] = { { 0, 1 }, { 1, 2 }, { 19, 20 }, { 20, 1 }, { 39, 20 }, { 41, 2 } };
    for (auto [tick, balls] : cases) {
        const auto operations = recordFrame(*renderer, { 0, 0, 320, 200 }, at(tick));
        EXPECT_EQ(operationsOf(operations, Kind::radialGradient).size(), balls) << tick;
        EXPECT_EQ(renderer->ballsInFrame(), balls) << tick;
    }
    EXPECT_EQ(OrbglowRenderer::position(20, 20), (OrbglowRenderer::CyclePosition { 1, 0 }));
    auto single = makeRenderer({ { "OrbglowEraseFreq", 1 } });
    EXPECT_EQ(operationsOf(recordFrame(*single, { 0, 0, 320, 200 }, at(57)), Kind::radialGradient).size(), 1u);
}

// Frames drawn in turn into one bitmap, as a window draws into its surface:
// a frame that still holds the pile gets only the new balls (the window's
// clear of the whole bitmap is dropped) and the pile again where something
// small was drawn over it, anything else the whole pile; every frame is
// byte for byte the frame drawn from scratch.
TEST(OrbglowRenderer, AHeldFrameGetsOnlyTheNewBalls)
{
    enum class Before { nothing, windowClear, wordmark, cover, otherSettings };
    const struct {
        std::uint64_t tick;
        Before before;
        bool onlyNewBalls;
    } steps[] = {
        { 43, Before::nothing, false },      // the first frame
        { 44, Before::nothing, true },
        { 47, Before::windowClear, true },   // three balls due at once
        { 48, Before::wordmark, false },     // drawn over since, in part
        { 49, Before::windowClear, true },
        { 45, Before::windowClear, false },  // an earlier frame
        { 60, Before::windowClear, false },  // the next pile
        { 61, Before::otherSettings, false },
        { 62, Before::windowClear, true },
        { 63, Before::cover, false },        // drawn over almost everywhere
        { 64, Before::wordmark, false },
    };
    auto renderer = makeRenderer();
    const platform::Size size { 160, 100 };
    auto frame = platform::BitmapContext::make(160, 100);
    ASSERT_TRUE(frame);
    platform::CurrentGraphicsContext current(frame.get());
    std::int64_t length = 20;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        frame->setFillColor(platform::Color::white());
        if (step.before == Before::windowClear)
            frame->fillRect(frame->bounds());
        if (step.before == Before::wordmark)
            frame->fillRect({ 10, 10, 30, 20 });
        if (step.before == Before::cover)
            frame->fillRect({ 0, 5, 150, 90 });
        if (step.before == Before::otherSettings) {
            length = 7;
            renderer->setPreferences(HVPreferences(orbglowControls(), storedNumbers({ { "OrbglowEraseFreq", length } })));
        }
        const std::uint64_t newBalls = step.tick % static_cast<std::uint64_t>(length) + 1 - renderer->ballsInFrame();
        renderer->render(frame->bounds(), at(step.tick));
        EXPECT_EQ(renderer->ballsDrawnWhole(), step.onlyNewBalls ? newBalls : renderer->ballsInFrame());
        EXPECT_EQ(renderer->ballsInFrame(), step.tick % static_cast<std::uint64_t>(length) + 1);
        EXPECT_TRUE(frame->unpremultipliedRGBA() == framePixels(*makeRenderer({ { "OrbglowEraseFreq", length } }), at(step.tick), size));
    }
}

// A wordmark moving over the pile, as the entrance draws it, cuts balls at
// every column: each frame is still byte for byte the pile drawn from
// scratch (a gradient cut by a clip starts its walk along a row elsewhere,
// which can move a pixel by a level).
TEST(OrbglowRenderer, AFrameDrawnOverWhereverIsThePileDrawnFromScratch)
{
    auto renderer = makeRenderer();
    const platform::Size size { 480, 270 };
    auto frame = platform::BitmapContext::make(480, 270);
    ASSERT_TRUE(frame);
    platform::CurrentGraphicsContext current(frame.get());
    for (std::uint64_t tick = 0; tick < 19; ++tick) {
        SCOPED_TRACE(tick);
        frame->setFillColor(platform::Color::white());
        const double step = static_cast<double>(tick);
        frame->fillRect({ 3 + 23 * step, 7 + 11 * step, 131, 57 });
        renderer->render(frame->bounds(), at(tick));
        EXPECT_TRUE(frame->unpremultipliedRGBA() == framePixels(*makeRenderer(), at(tick), size));
    }
}

// A frame of the pile is pixel for pixel the pile drawn ball by ball
// straight into the frame, at the context's density: two pixels per point
// as well as one.
TEST(OrbglowRenderer, AKeptPileFrameIsThePileDrawnBallByBall)
{
    constexpr std::uint64_t last = 13; // the fourteenth ball of the first pile
    auto renderer = makeRenderer();
    for (const double scale : { 2.0, 1.0 }) {
        SCOPED_TRACE(scale);
        std::vector<std::uint8_t> kept;
        for (std::uint64_t tick = 0; tick <= last; ++tick)
            kept = framePixels(*renderer, at(tick), { 160, 100 }, scale);
        EXPECT_EQ(renderer->ballsInFrame(), last + 1);
        const auto ballByBall = drawnPixels(
            [](platform::GraphicsContext& context, platform::Rect rect) {
                HVRandom g(42);
                for (std::uint64_t k = 0; k <= last; ++k)
                    OrbglowRenderer::drawBall(context, OrbglowRenderer::nextBall(g, rect.size), rect.origin);
            },
            { 160, 100 }, scale);
        EXPECT_TRUE(hasColour(ballByBall));
        EXPECT_TRUE(kept == ballByBall);
    }
}

TEST(OrbglowRenderer, BallsLieInsideTheRectangleWithinTheirSizeRange)
{
    HVRandom g(99);
    for (int i = 0; i < 500; ++i) {
        const auto ball = OrbglowRenderer::nextBall(g, { 1920, 1080 });
        const double r = ball.square.size.width / 2;
        EXPECT_GE(r, 27 - 1e-9);
        EXPECT_LE(r, 172.8 + 1e-9);
        EXPECT_GE(ball.square.minX(), 0);
        EXPECT_GE(ball.square.minY(), 0);
        EXPECT_LE(ball.square.maxX(), 1920 + 1e-9);
        EXPECT_LE(ball.square.maxY(), 1080 + 1e-9);
    }
    HVRandom h(5);
    const double f = h.between(0.025, 0.16);
    const double u = h.unit();
    const double v = h.unit();
    const double hue = h.unit();
    HVRandom again(5);
    const auto ball = OrbglowRenderer::nextBall(again, { 400, 300 });
    EXPECT_EQ(ball.square, (platform::Rect { u * (400 - 600 * f), v * (300 - 600 * f), 600 * f, 600 * f }));
    EXPECT_EQ(ball.hue, hue);
    EXPECT_EQ(again.state, h.state);
}

// A pale highlight up and to the left, the full colour, a dark rim.
TEST(OrbglowRenderer, EachBallIsALitSphereGradient)
{
    platform::RecordingGraphicsContext context({ 200, 200 });
    const OrbglowRenderer::Ball ball { { 10, 20, 100, 100 }, 0.3 };
    OrbglowRenderer::drawBall(context, ball, { 5, 5 });
    const auto gradients = context.operations(Kind::radialGradient);
    ASSERT_EQ(gradients.size(), 1u);
    const auto& stops = gradients[0].gradient.stops();
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].color, platform::Color::fromHSB(0.3, 0.18, 1, 1));
    EXPECT_EQ(stops[1].location, 0.35);
    EXPECT_EQ(stops[1].color, HVGeometry::color(0.3, 1));
    EXPECT_EQ(stops[2].color, platform::Color::fromHSB(0.3, 0.9, 0.12, 1));
    // The centre sits 35 % of the radius left of and above the ball's centre.
    const platform::Point centre = gradients[0].transform.apply(gradients[0].points[0]);
    EXPECT_NEAR(centre.x, 65 - 17.5, 1e-9);
    EXPECT_NEAR(centre.y, 75 + 17.5, 1e-9);
    const auto clips = context.operations(Kind::clip);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].transformedRect(), (platform::Rect { 15, 25, 100, 100 }));
}

// Huge rectangles are drawn ball by ball: a bounded amount of work.
TEST(OrbglowRenderer, RectanglesThatCannotBeDrawnDrawNothingAndHugeOnesStayBounded)
{
    auto renderer = makeRenderer({ { "OrbglowEraseFreq", 200 } });
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 0 }, at(10)).empty());
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, std::numeric_limits<double>::quiet_NaN(), 5 }, at(10)).empty());
    for (platform::Rect huge : { platform::Rect { 0, 0, 1e300, 1e300 }, platform::Rect { 0, 0, 9000, 10 }, platform::Rect { 0, 0, 1e200, 1e200 } }) {
        const auto operations = recordFrame(*renderer, huge, at(199));
        EXPECT_EQ(operationsOf(operations, Kind::radialGradient).size(), 200u);
    }
    renderHugeRectangles(*renderer, at(199));
}

TEST(OrbglowRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto make = [] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer({ { "OrbglowEraseFreq", 50 } })); };
    EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4322, 9), at(4300, 9), at(0, 9), at(99, 1) }));
}

TEST(OrbglowSaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Orbglow");
}

} // namespace
} // namespace hv::OrbglowTests
