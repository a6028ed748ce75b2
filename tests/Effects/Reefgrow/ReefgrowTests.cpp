#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Reefgrow/ReefgrowConfiguration.h"
#include "Reefgrow/ReefgrowRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv::ReefgrowTests {
namespace {

using Kind = platform::RecordedOperation::Kind;
using Segment = ReefgrowRenderer::Segment;
using effects::test::operationsOf;
using effects::test::framePixels;
using effects::test::recordFrame;
using effects::test::storedNumbers;

std::shared_ptr<ReefgrowRenderer> makeRenderer()
{
    return ReefgrowRenderer::make(nullptr, storedNumbers());
}

HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

// Segments drawn by one render: every stroke holds runs of move-line pairs.
std::size_t segmentsDrawn(const std::vector<platform::RecordedOperation>& operations)
{
    std::size_t n = 0;
    for (const auto& stroke : operationsOf(operations, Kind::strokePath))
        n += stroke.path.elements().size() / 2;
    return n;
}

TEST(ReefgrowSettings, OneFrameRateControl)
{
    const auto& controls = reefgrowControls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].key, "ReefgrowFrameRate");
    EXPECT_EQ(makeRenderer()->framesPerSecond(), 35);
}

TEST(ReefgrowSaver, IsInstalledWithItsLauncherEffectAndStrings)
{
    effects::test::expectInstalledSaver("Reefgrow");
}

TEST(ReefgrowGrowth, EightColoniesRiseInsideTheBox)
{
    const auto reef = ReefgrowRenderer::growReef(42);
    ASSERT_GT(reef.size(), 1000u);
    EXPECT_LE(reef.size(), 2048u);
    for (std::size_t j = 0; j < 8; ++j) {
        EXPECT_EQ(reef[j].a, (platform::Point { 0.08 + 0.12 * static_cast<double>(j), 0.04 }));
        EXPECT_EQ(reef[j].hue, 0.92 + 0.09 * static_cast<double>(j));
        EXPECT_EQ(reef[j].width, 3.5);
    }
    for (const Segment& segment : reef) {
        EXPECT_TRUE(segment.b.x > 0.02 && segment.b.x < 0.98 && segment.b.y > 0.02 && segment.b.y < 0.94);
        EXPECT_GE(segment.width, 0.7);
    }
    EXPECT_EQ(reef.back().width, 0.7);
    EXPECT_EQ(ReefgrowRenderer::growReef(42), reef);
    EXPECT_NE(ReefgrowRenderer::growReef(43), reef);
}

// 8 segments at the first tick of a cycle and 4 more per tick, all of them
// stroked over black into a frame that is not the one the reef was painted
// into last (here a recording).
TEST(ReefgrowDrawing, EightSegmentsAtFirstAndFourMorePerTick)
{
    struct Case {
        std::uint64_t tick;
        std::size_t segments;
    };
    auto renderer = makeRenderer();
    const platform::Rect rect { 0, 0, 800, 500 };
    for (const Case c : { Case { 0, 8 }, Case { 1, 12 }, Case { 10, 48 }, Case { 3, 20 }, Case { 1000, 8 } }) {
        const auto operations = recordFrame(*renderer, rect, at(c.tick));
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        EXPECT_EQ(operations[0].rect, rect);
        EXPECT_EQ(segmentsDrawn(operations), c.segments) << c.tick;
        EXPECT_EQ(renderer->paintedSegments(), c.segments) << c.tick;
    }
    (void)recordFrame(*renderer, rect, at(999));
    EXPECT_EQ(renderer->paintedSegments(), renderer->segments().size());
}

// Segments of one tick that share a colony and generation go into one
// stroke, in the colour and width of that run.
TEST(ReefgrowDrawing, RunsOfOneTickHueAndWidthAreStrokedTogether)
{
    const auto reef = ReefgrowRenderer::growReef(42);
    platform::RecordingGraphicsContext context({ 400, 250 });
    ReefgrowRenderer::paintSegments(context, { 0, 0, 400, 250 }, reef, 0, reef.size());
    const auto strokes = operationsOf(context.operations(), Kind::strokePath);
    EXPECT_LT(strokes.size(), reef.size());
    std::size_t next = 0;
    for (const auto& stroke : strokes) {
        const Segment& first = reef[next];
        const std::size_t tickEnd = next < 8 ? 8 : next / 4 * 4 + 4;
        EXPECT_EQ(stroke.strokeColor, HVGeometry::color(first.hue, 1));
        // Scale 0.5: the thinnest branches reach the 0.5 minimum.
        EXPECT_EQ(stroke.lineWidth(), std::max(0.5, first.width * 0.5));
        const auto& elements = stroke.path.elements();
        for (std::size_t e = 0; e < elements.size(); e += 2, ++next) {
            EXPECT_LT(next, tickEnd);
            EXPECT_EQ(reef[next].hue, first.hue);
            EXPECT_EQ(elements[e].points[0], (platform::Point { reef[next].a.x * 400, reef[next].a.y * 250 }));
        }
    }
    EXPECT_EQ(next, reef.size());
    EXPECT_EQ(strokes.back().lineWidth(), 0.5);
}

// Frames drawn one after another, each into a bitmap of its own, show what
// a fresh renderer draws.
TEST(ReefgrowDeterminism, GrowingFrameByFrameDrawsWhatAFreshRendererDraws)
{
    auto stepped = makeRenderer();
    const auto last = effects::test::pictureAfterEveryFrame(*stepped, 30, 35);
    EXPECT_EQ(framePixels(*makeRenderer(), at(30)), last);
}

// A frame that still holds the reef drawn last gets only the segments due
// since stroked, after what was drawn over it is painted again: frame after
// frame it is byte for byte what a fresh renderer paints, into a new cycle,
// for a new seed and back to an earlier tick too.
TEST(ReefgrowDeterminism, AKeptFrameShowsWhatAFreshRendererDraws)
{
    const std::vector<HVFrame> frames { at(300), at(301), at(302), at(303), at(305), at(999), at(1000), at(1001, 7), at(1003, 7),
        at(20, 7), at(21, 7) };
    EXPECT_TRUE(effects::test::keptFramesDrawWhatFreshOnesDraw([] { return makeRenderer(); }, frames, { 400, 250 }, 0.1));
}

TEST(ReefgrowDeterminism, FramesDrawnTwiceAndOutOfOrderAreTheSame)
{
    auto renderer = makeRenderer();
    const auto first = framePixels(*renderer, at(120));
    const auto reef = renderer->segments();
    (void)framePixels(*renderer, at(1500));
    EXPECT_NE(renderer->segments(), reef);
    EXPECT_EQ(framePixels(*renderer, at(120)), first);
    EXPECT_EQ(framePixels(*renderer, at(120)), first);
    EXPECT_EQ(framePixels(*makeRenderer(), at(120)), first);
    renderer->reset();
    EXPECT_TRUE(renderer->segments().empty());
    EXPECT_EQ(framePixels(*renderer, at(120)), first);
}

TEST(ReefgrowRectangles, NothingForInvalidOnesAndBoundedWorkForHugeOnes)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, INFINITY, 100 }, at(50)).empty());
    EXPECT_TRUE(renderer->segments().empty());
    EXPECT_EQ(segmentsDrawn(recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(50))), 208u);
}

} // namespace
} // namespace hv::ReefgrowTests
