#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Wavetrace/WavetraceConfiguration.h"
#include "Wavetrace/WavetraceRenderer.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace hv::WavetraceTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

static_assert(!std::is_constructible_v<WavetraceRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<WavetraceRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return WavetraceRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect fullHD { 0, 0, 1920, 1080 };


TEST(WavetraceSettings, FrameRateOnly)
{
    expectControls(wavetraceControls(), {
        HVControl("WavetraceFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    });
    EXPECT_EQ(makeRenderer({ { "WavetraceFrameRate", 0 } })->framesPerSecond(), 35);
}

TEST(WavetraceRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
}

// Three figures of 90 dots, each tail oldest first with alpha (i / 90)²,
// the figures' hues a third of the circle apart; at tick 0 the tails reach
// back before the cycle's start and are drawn all the same.
TEST(WavetraceRenderer, ThreeFiguresOfNinetyFadingDots)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, fullHD, at(10));
    ASSERT_GT(operations.size(), 1u);
    EXPECT_EQ(operationsOf(operations, Kind::drawImage).size(), operations.size() - 1);
    for (std::uint64_t tick : { 0u, 1u, 1500u }) {
        SCOPED_TRACE(tick);
        const auto drawn = WavetraceRenderer::dots(fullHD, 42, tick);
        ASSERT_EQ(drawn.size(), 270u);
        HVRandom g(42);
        const double tau = static_cast<double>(tick) * 0.018;
        for (int j = 0; j < 3; ++j) {
            const auto figure = WavetraceRenderer::figure(g);
            for (int i = 1; i <= 90; ++i) {
                const auto& dot = drawn[static_cast<std::size_t>(j * 90 + i - 1)];
                const double fade = i / 90.0;
                EXPECT_EQ(dot.color, HVGeometry::color(j / 3.0 + 0.03 * tau, fade * fade));
                EXPECT_EQ(dot.centre, WavetraceRenderer::centre(figure, tau - 0.018 * (90 - i), fullHD));
                EXPECT_NEAR(dot.diameter, 2 * figure.sizeFactor * 1080, 1e-9);
            }
        }
    }
}

// On full HD the radii lie within 9.72 ..< 27 and no dot leaves the
// rectangle by more than its radius.
TEST(WavetraceRenderer, DotsStayNearTheScreen)
{
    for (std::uint64_t seed : { 1u, 2u, 3u, 4u }) {
        for (const auto& dot : WavetraceRenderer::dots(fullHD, seed, 777)) {
            const double radius = dot.diameter / 2;
            EXPECT_GE(radius, 9.72 - 1e-9);
            EXPECT_LT(radius, 27.0);
            EXPECT_GE(dot.centre.x, -radius);
            EXPECT_LE(dot.centre.x, 1920 + radius);
            EXPECT_GE(dot.centre.y, -radius);
            EXPECT_LE(dot.centre.y, 1080 + radius);
        }
    }
}

// Every 2,400 ticks the generator is seeded anew with seed + cycle and the
// cycle's time starts over.
TEST(WavetraceRenderer, FiguresChangeEveryCycle)
{
    EXPECT_EQ(WavetraceRenderer::position(2399).cycle, 0u);
    EXPECT_EQ(WavetraceRenderer::position(2399).tick, 2399u);
    EXPECT_EQ(WavetraceRenderer::position(2400).cycle, 1u);
    EXPECT_EQ(WavetraceRenderer::position(2400).tick, 0u);
    auto renderer = makeRenderer();
    EXPECT_EQ(framePixels(*renderer, at(2400, 42), { 96, 60 }), framePixels(*renderer, at(0, 43), { 96, 60 }));
    EXPECT_EQ(framePixels(*renderer, at(2400 * 5 + 10, 42), { 96, 60 }), framePixels(*renderer, at(10, 47), { 96, 60 }));
    EXPECT_NE(framePixels(*renderer, at(2399, 42), { 96, 60 }), framePixels(*renderer, at(2400, 42), { 96, 60 }));
}

TEST(WavetraceRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(2399), at(2400), at(987'654'321), at(3, 8) });
}

// Too large for a layer, the dots are filled one path each.
TEST(WavetraceRenderer, HugeRectanglesDrawEveryDot)
{
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*makeRenderer(), at(500)), Kind::fillEllipse).size(), 270u);
}

TEST(WavetraceSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Wavetrace");
}

} // namespace
} // namespace hv::WavetraceTests
