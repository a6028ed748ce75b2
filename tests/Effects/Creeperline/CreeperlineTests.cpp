#include "Creeperline/CreeperlineConfiguration.h"
#include "Creeperline/CreeperlineRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace hv::CreeperlineTests {
namespace {

using Kind = platform::RecordedOperation::Kind;
using Element = platform::PathElement::Kind;
using effects::test::operationsOf;
using effects::test::framePixels;
using effects::test::recordFrame;
using effects::test::storedNumbers;

std::shared_ptr<CreeperlineRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return CreeperlineRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect screen { { 0, 0 }, { 800, 500 } };

std::size_t count(const platform::Path& path, Element kind)
{
    std::size_t n = 0;
    for (const auto& element : path.elements())
        n += element.kind == kind ? 1 : 0;
    return n;
}

TEST(CreeperlineSettings, DefaultsAreTwentyStemsAtThirtyFiveFramesPerSecond)
{
    const auto& controls = creeperlineControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].key, "CreeperlineQuantity");
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(5, 100));
    auto renderer = makeRenderer();
    EXPECT_EQ(renderer->preferences()["CreeperlineQuantity"], 20);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
}

TEST(CreeperlineSaver, IsInstalledWithItsLauncherEffectAndStrings)
{
    effects::test::expectInstalledSaver("Creeperline");
}

TEST(CreeperlineClock, ACycleGivesEachStemFortyFiveTicksAndStandsFor240)
{
    using Position = CreeperlineRenderer::CyclePosition;
    EXPECT_EQ(CreeperlineRenderer::position(1139, 20), (Position { 0, 1139 }));
    EXPECT_EQ(CreeperlineRenderer::position(1140, 20), (Position { 1, 0 }));
    EXPECT_EQ(CreeperlineRenderer::position(465, 5), (Position { 1, 0 }));
    EXPECT_EQ(CreeperlineRenderer::position(4739, 100), (Position { 0, 4739 }));
}

// Stems that have not started show nothing, however far from their start.
TEST(CreeperlineClock, StemsGrowTwoSegmentsPerTickFromTheirStart)
{
    struct Case {
        std::int64_t tick, stem;
        int visible;
    };
    const Case cases[] = {
        { 0, 0, 0 }, { 1, 0, 2 }, { 5, 0, 10 }, { 40, 0, 80 }, { 1000, 0, 80 },
        { 45, 1, 0 }, { 46, 1, 2 }, { 0, 99, 0 }, { 4739, 99, 80 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreeperlineRenderer::visibleSegments(c.tick, c.stem), c.visible) << c.tick << ", stem " << c.stem;
}

// Complete stems are drawn first, whole, over black; the one growing stem is
// drawn over them. Stems that have not started show nothing.
TEST(CreeperlineDrawing, EarlyTicksDrawOnlyWhatHasStarted)
{
    struct Case {
        std::uint64_t tick;
        std::size_t complete;   // stems drawn whole
        std::size_t segments;   // of the growing stem; 0 when none grows
        std::size_t leaves;     // of the growing stem
    };
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 1, 0, 2, 0 },
        { 5, 0, 10, 1 },
        { 39, 0, 78, 7 },
        { 40, 1, 0, 0 },
        { 46, 1, 2, 0 },
        { 1139, 20, 0, 0 },
        { 1140, 0, 0, 0 }, // the next cycle starts bare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        auto renderer = makeRenderer();
        const auto operations = recordFrame(*renderer, screen, at(c.tick));
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        EXPECT_EQ(operations[0].rect, screen);
        EXPECT_EQ(renderer->paintedStems(), c.complete);
        const auto strokes = operationsOf(operations, Kind::strokePath);
        const auto fills = operationsOf(operations, Kind::fillPath);
        ASSERT_EQ(strokes.size(), c.complete + (c.segments ? 1u : 0u));
        ASSERT_EQ(fills.size(), c.complete + (c.leaves ? 1u : 0u));
        for (std::size_t i = 0; i < c.complete; ++i) {
            EXPECT_EQ(count(strokes[i].path, Element::lineTo), 80u);
            EXPECT_EQ(count(fills[i].path, Element::moveTo), 8u);
        }
        if (c.segments) {
            EXPECT_EQ(count(strokes.back().path, Element::lineTo), c.segments);
        }
        if (c.leaves) {
            EXPECT_EQ(count(fills.back().path, Element::moveTo), c.leaves);
        }
    }
}

TEST(CreeperlineDrawing, StemsAndLeavesHaveTheirColoursAndWidths)
{
    const auto stems = CreeperlineRenderer::growStems(42, 20);
    platform::RecordingGraphicsContext context({ 1600, 1000 });
    CreeperlineRenderer::drawStem(context, { { 0, 0 }, { 1600, 1000 } }, stems[8], 8, 80);
    CreeperlineRenderer::drawStem(context, { { 0, 0 }, { 1600, 1000 } }, stems[9], 9, 80);
    const auto strokes = operationsOf(context.operations(), Kind::strokePath);
    const auto fills = operationsOf(context.operations(), Kind::fillPath);
    ASSERT_EQ(strokes.size(), 2u);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(strokes[0].lineWidth(), 3.6); // 1.8 at scale 2
    EXPECT_EQ(strokes[0].strokeColor, HVGeometry::color(0.24 + 0.015, 0.8));
    EXPECT_EQ(count(fills[0].path, Element::moveTo), 8u);
    EXPECT_EQ(fills[1].fillColor, HVGeometry::color(0.23, 0.7));
}

// The leaf at point 20 turns 0.8 radians left of the stem, the one at 10 right.
TEST(CreeperlineDrawing, LeavesAlternateSides)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, screen, at(10));
    const auto fills = operationsOf(operations, Kind::fillPath);
    ASSERT_EQ(fills.size(), 1u);
    const auto& stem = renderer->stems()[0];
    const auto& elements = fills[0].path.elements();
    ASSERT_EQ(elements.size(), 6u);
    for (int leaf = 0; leaf < 2; ++leaf) {
        const int j = 10 * (leaf + 1);
        const double along = std::atan2((stem[j].y - stem[j - 1].y) * 500, (stem[j].x - stem[j - 1].x) * 800);
        const platform::Point p = elements[3 * leaf].points[0];
        const platform::Point tip = elements[3 * leaf + 1].points[2];
        const double turn = std::remainder(std::atan2(tip.y - p.y, tip.x - p.x) - along, 2 * std::numbers::pi);
        EXPECT_NEAR(turn, j == 20 ? 0.8 : -0.8, 1e-9) << j;
        EXPECT_NEAR(std::hypot(tip.x - p.x, tip.y - p.y), 11, 1e-9);
    }
}

// Frames drawn one after another, each into a bitmap of its own, show what
// a fresh renderer draws.
TEST(CreeperlineDeterminism, GrowingFrameByFrameDrawsWhatAFreshRendererDraws)
{
    auto stepped = makeRenderer();
    const auto last = effects::test::pictureAfterEveryFrame(*stepped, 95, 35);
    EXPECT_EQ(framePixels(*makeRenderer(), at(95)), last);
}

// A frame that still holds the stems drawn last gets the pixels under the
// last growing stem painted again from the complete stems alone, with what
// was drawn over it, then the stems completed since and the growing stem:
// frame after frame it is byte for byte what a fresh renderer paints, as a
// stem completes, into a new cycle, for a new seed and back to an earlier
// tick too.
TEST(CreeperlineDeterminism, AKeptFrameShowsWhatAFreshRendererDraws)
{
    const std::vector<HVFrame> frames { at(300), at(303), at(306), at(309), at(310), at(312), at(1139), at(1140), at(1141, 7),
        at(1190, 7), at(1180, 7), at(1181, 7) };
    EXPECT_TRUE(effects::test::keptFramesDrawWhatFreshOnesDraw([] { return makeRenderer(); }, frames, { 400, 250 }, 0.3));
}

TEST(CreeperlineDeterminism, FramesDrawnTwiceAndOutOfOrderAreTheSame)
{
    auto renderer = makeRenderer();
    const auto first = framePixels(*renderer, at(300));
    const auto stems = renderer->stems();
    (void)framePixels(*renderer, at(2000)); // another cycle regrows
    EXPECT_NE(renderer->stems(), stems);
    EXPECT_EQ(framePixels(*renderer, at(300)), first);
    EXPECT_EQ(framePixels(*renderer, at(300)), first);
    EXPECT_EQ(renderer->stems(), stems);
    EXPECT_EQ(framePixels(*makeRenderer(), at(300)), first);
    EXPECT_NE(framePixels(*renderer, at(300, 43)), first);
}

TEST(CreeperlineDeterminism, ResetAndAnotherQuantityGrowAgain)
{
    auto renderer = makeRenderer();
    (void)recordFrame(*renderer, screen, at(0));
    EXPECT_EQ(renderer->stems().size(), 20u);
    renderer->reset();
    EXPECT_TRUE(renderer->stems().empty());
    renderer->modifyPreferences([](HVPreferences& p) { p.set("CreeperlineQuantity", 5); });
    (void)recordFrame(*renderer, screen, at(0));
    EXPECT_EQ(renderer->stems().size(), 5u);
    EXPECT_EQ(renderer->stems(), CreeperlineRenderer::growStems(42, 5));
}

TEST(CreeperlineRectangles, NothingForInvalidOnesAndBoundedWorkForHugeOnes)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 100 }, at(50)).empty());
    EXPECT_TRUE(renderer->stems().empty());
    // Every started stem is drawn: the complete one and the growing one.
    const auto operations = recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(50));
    EXPECT_EQ(operations[0].kind, Kind::fillRect);
    EXPECT_EQ(operationsOf(operations, Kind::strokePath).size(), 2u);
    EXPECT_EQ(renderer->paintedStems(), 1u);
}

} // namespace
} // namespace hv::CreeperlineTests
