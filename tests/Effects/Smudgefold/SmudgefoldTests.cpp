#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Smudgefold/SmudgefoldConfiguration.h"
#include "Smudgefold/SmudgefoldRenderer.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv::SmudgefoldTests {
namespace {

using Kind = platform::RecordedOperation::Kind;
using Element = platform::PathElement::Kind;
using effects::test::framePixels;
using effects::test::operationsOf;
using effects::test::recordFrame;
using effects::test::storedNumbers;

std::shared_ptr<SmudgefoldRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return SmudgefoldRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

// The squares of one fill: every square is a sub-path of its own.
std::vector<platform::Point> squareCorners(const platform::RecordedOperation& fill)
{
    std::vector<platform::Point> corners;
    for (const auto& element : fill.path.elements()) {
        if (element.kind == Element::moveTo)
            corners.push_back(element.points[0]);
    }
    return corners;
}

// What painting ticks `first` through `last` of a walk in `area` draws.
std::vector<platform::RecordedOperation> paint(platform::Rect area, std::uint64_t cycle, bool mirrored, std::int64_t first,
    std::int64_t last, std::uint64_t seed = 42)
{
    platform::RecordingGraphicsContext context(area.size);
    SmudgefoldRenderer::paintTicks(context, area, SmudgefoldRenderer::walk(seed, cycle, area.size), cycle, mirrored, first, last);
    return context.operations();
}

TEST(SmudgefoldSettings, FrameRateThenTheVerticalMirror)
{
    const auto& controls = smudgefoldControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[1].key, "SmudgefoldVerticalSymmetry");
    EXPECT_EQ(controls[1].kind, HVControl::Kind::toggle(0, 1));
    EXPECT_FALSE(controls[1].zeroIsMissing);
    auto renderer = makeRenderer({ { "SmudgefoldVerticalSymmetry", 7 } });
    EXPECT_EQ(renderer->preferences()["SmudgefoldVerticalSymmetry"], 0);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
}

TEST(SmudgefoldSaver, IsInstalledWithItsLauncherEffectAndStrings)
{
    effects::test::expectInstalledSaver("Smudgefold");
}

// Each move is -4 to +4 steps: the draw is made signed before the step.
TEST(SmudgefoldWalk, StartsAtTheCentreAndMovesBothWays)
{
    const platform::Size size { 300, 200 };
    const auto marks = SmudgefoldRenderer::walk(42, 3, size);
    ASSERT_EQ(marks.size(), 8000u);
    HVRandom g(42 + 3 * SmudgefoldRenderer::cycleStride);
    const double d = 200.0 / 600;
    const double dx = (static_cast<double>(g.integer(9)) - 4) * d;
    const double dy = (static_cast<double>(g.integer(9)) - 4) * d;
    EXPECT_EQ(marks[0], (platform::Point { 150 + dx, 100 + dy }));
    bool left = false, right = false;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        left |= marks[i].x < marks[i - 1].x;
        right |= marks[i].x > marks[i - 1].x;
        EXPECT_TRUE(marks[i].x >= 0 && marks[i].x <= 300 && marks[i].y >= 0 && marks[i].y <= 200);
    }
    EXPECT_TRUE(left && right);
    // The step has a floor of 0.01 points.
    const auto tiny = SmudgefoldRenderer::walk(42, 0, { 3, 3 });
    EXPECT_TRUE(std::all_of(tiny.begin(), tiny.end(), [](auto p) { return p.x <= 3 && p.y <= 3; }));
}

// Each tick paints its 80 marks as one fill: 160 squares, or 320 mirrored.
TEST(SmudgefoldDrawing, EachTickPaintsEightyMarksInOneFill)
{
    struct Case {
        std::int64_t first, last;
        bool mirrored;
        std::size_t squares; // per fill
    };
    const Case cases[] = { { 0, 0, false, 160 }, { 0, 99, false, 160 }, { 0, 0, true, 320 }, { 42, 99, true, 320 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " to " << c.last << (c.mirrored ? " mirrored" : ""));
        const auto operations = paint({ 0, 0, 300, 200 }, 0, c.mirrored, c.first, c.last);
        ASSERT_EQ(operations.size(), static_cast<std::size_t>(c.last - c.first + 1));
        for (const auto& fill : operations) {
            EXPECT_EQ(fill.kind, Kind::fillPath);
            EXPECT_EQ(squareCorners(fill).size(), c.squares);
        }
    }
}

// Ticks 0 to 4 paint the first band of 400 marks, 5 to 9 the next, each
// 0.07 further round the colour circle; every cycle starts 0.01 further on.
TEST(SmudgefoldDrawing, BandsShiftTheHueAndCyclesStartFurtherOn)
{
    const auto fills = paint({ 0, 0, 300, 200 }, 0, false, 0, 99);
    EXPECT_EQ(fills[0].fillColor, HVGeometry::color(0, 1));
    EXPECT_EQ(fills[4].fillColor, HVGeometry::color(0, 1));
    EXPECT_EQ(fills[5].fillColor, HVGeometry::color(0.07, 1));
    EXPECT_EQ(fills[99].fillColor, HVGeometry::color(19 * 0.07, 1));
    EXPECT_EQ(paint({ 0, 0, 300, 200 }, 1, false, 5, 5)[0].fillColor, HVGeometry::color(0.01 + 0.07, 1));
}

// A mark fills itself and its mirror images, squares of 0.6 points at least.
TEST(SmudgefoldDrawing, MarksAreMirroredAcrossTheCentreLines)
{
    const platform::Rect rect { { 10, 20 }, { 300, 200 } };
    const platform::Point mark = SmudgefoldRenderer::walk(42, 0, rect.size)[0];
    for (const bool mirrored : { false, true }) {
        const auto corners = squareCorners(paint(rect, 0, mirrored, 0, 0)[0]);
        std::vector<platform::Point> expected { { 10 + mark.x, 20 + mark.y } };
        if (mirrored)
            expected.push_back({ 10 + mark.x, 220 - mark.y });
        expected.push_back({ 10 + 300 - mark.x, 20 + mark.y });
        if (mirrored)
            expected.push_back({ 10 + 300 - mark.x, 220 - mark.y });
        EXPECT_EQ(std::vector(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
}

// A frame that is not the one the blot was painted into last (here a
// recording) gets the whole blot over black: one fill for each tick of the
// cycle so far.
TEST(SmudgefoldDrawing, FramesNotHeldGetTheWholeBlot)
{
    auto renderer = makeRenderer();
    const platform::Rect rect { { 10, 20 }, { 300, 200 } };
    for (const std::uint64_t tick : { 0, 1, 7, 3, 150 }) {
        const auto operations = recordFrame(*renderer, rect, at(tick));
        ASSERT_EQ(operations.size(), 2 + tick % 100);
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        EXPECT_EQ(operations[0].rect, rect);
        EXPECT_EQ(operationsOf(operations, Kind::fillPath).size(), 1 + tick % 100);
        EXPECT_EQ(renderer->paintedTick(), static_cast<std::int64_t>(tick % 100));
    }
}

// Frames drawn one after another, each into a bitmap of its own, show what
// a fresh renderer draws.
TEST(SmudgefoldDeterminism, GrowingFrameByFrameDrawsWhatAFreshRendererDraws)
{
    auto stepped = makeRenderer();
    const auto last = effects::test::pictureAfterEveryFrame(*stepped, 12, 35);
    EXPECT_EQ(framePixels(*makeRenderer(), at(12)), last);
}

// A frame that still holds the blot drawn last gets only the ticks due
// since painted, after what was drawn over it is painted again: frame after
// frame it is byte for byte what a fresh renderer paints, mirrored or not,
// into a new cycle, for a new seed and back to an earlier tick too.
TEST(SmudgefoldDeterminism, AKeptFrameShowsWhatAFreshRendererDraws)
{
    const std::vector<HVFrame> frames { at(40), at(41), at(42), at(44), at(45), at(99), at(100), at(101, 7), at(130, 7), at(120, 7),
        at(121, 7) };
    for (const std::int64_t mirrored : { 0, 1 }) {
        const auto make = [mirrored] { return makeRenderer({ { "SmudgefoldVerticalSymmetry", mirrored } }); };
        EXPECT_TRUE(effects::test::keptFramesDrawWhatFreshOnesDraw(make, frames, { 300, 200 }, 0.75)) << mirrored;
    }
}

TEST(SmudgefoldDeterminism, FramesDrawnTwiceOutOfOrderAndAtOtherSizesAreTheSame)
{
    auto renderer = makeRenderer();
    const auto first = framePixels(*renderer, at(50));
    const auto marks = renderer->marks();
    const auto otherSize = framePixels(*renderer, at(50), { 120, 90 });
    EXPECT_NE(renderer->marks(), marks);
    EXPECT_EQ(framePixels(*makeRenderer(), at(50), { 120, 90 }), otherSize);
    (void)framePixels(*renderer, at(250));
    EXPECT_EQ(framePixels(*renderer, at(50)), first);
    EXPECT_EQ(framePixels(*renderer, at(50)), first);
    EXPECT_EQ(renderer->marks(), marks);
    EXPECT_NE(framePixels(*renderer, at(50, 43)), first);
    renderer->reset();
    EXPECT_TRUE(renderer->marks().empty());
    EXPECT_EQ(framePixels(*renderer, at(50)), first);
}

TEST(SmudgefoldRectangles, NothingForInvalidOnesAndBoundedWorkForHugeOnes)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 100, NAN }, at(50)).empty());
    EXPECT_TRUE(renderer->marks().empty());
    // Painted from the cycle's start.
    const auto operations = recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(2));
    ASSERT_EQ(operations.size(), 4u);
    EXPECT_EQ(operations[0].kind, Kind::fillRect);
    EXPECT_EQ(squareCorners(operations[3]).size(), 160u);
    EXPECT_EQ(renderer->paintedTick(), 2);
}

} // namespace
} // namespace hv::SmudgefoldTests
