#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Smudgefold/SmudgefoldConfiguration.h"
#include "Smudgefold/SmudgefoldRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

using Kind = platform::RecordedOperation::Kind;
using Element = platform::PathElement::Kind;
using effects::test::only;
using effects::test::picture;
using effects::test::record;
using effects::test::storedValues;

std::shared_ptr<SmudgefoldRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return SmudgefoldRenderer::make(nullptr, storedValues(std::move(stored)));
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

TEST(SmudgefoldDrawing, EightyMarksAtFirstInOneBandPerFourHundred)
{
    struct Case {
        std::uint64_t tick;
        bool mirrored;
        std::size_t bands, squares;
    };
    const Case cases[] = {
        { 0, false, 1, 160 }, { 4, false, 1, 800 }, { 5, false, 2, 960 }, { 99, false, 20, 16000 },
        { 0, true, 1, 320 }, { 99, true, 20, 32000 }, { 100, false, 1, 160 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tick << (c.mirrored ? " mirrored" : ""));
        auto renderer = makeRenderer({ { "SmudgefoldVerticalSymmetry", c.mirrored ? 1 : 0 } });
        const auto operations = record(*renderer, { 0, 0, 300, 200 }, at(c.tick));
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        const auto fills = only(operations, Kind::fillPath);
        ASSERT_EQ(fills.size(), c.bands);
        std::size_t squares = 0;
        for (const auto& fill : fills)
            squares += squareCorners(fill).size();
        EXPECT_EQ(squares, c.squares);
    }
}

TEST(SmudgefoldDrawing, BandsShiftTheHueAndCyclesStartFurtherOn)
{
    auto renderer = makeRenderer();
    const auto fills = only(record(*renderer, { 0, 0, 300, 200 }, at(99)), Kind::fillPath);
    EXPECT_EQ(fills[0].fillColor, HVGeometry::color(0, 1));
    EXPECT_EQ(fills[1].fillColor, HVGeometry::color(0.07, 1));
    const auto next = only(record(*renderer, { 0, 0, 300, 200 }, at(105)), Kind::fillPath);
    EXPECT_EQ(next[1].fillColor, HVGeometry::color(0.01 + 0.07, 1));
}

// A mark fills itself and its mirror images, squares of 0.6 points at least.
TEST(SmudgefoldDrawing, MarksAreMirroredAcrossTheCentreLines)
{
    const platform::Rect rect { { 10, 20 }, { 300, 200 } };
    for (const bool mirrored : { false, true }) {
        auto renderer = makeRenderer({ { "SmudgefoldVerticalSymmetry", mirrored ? 1 : 0 } });
        const auto fills = only(record(*renderer, rect, at(0)), Kind::fillPath);
        const platform::Point mark = renderer->marks()[0];
        const auto corners = squareCorners(fills[0]);
        std::vector<platform::Point> expected { { 10 + mark.x, 20 + mark.y } };
        if (mirrored)
            expected.push_back({ 10 + mark.x, 220 - mark.y });
        expected.push_back({ 10 + 300 - mark.x, 20 + mark.y });
        if (mirrored)
            expected.push_back({ 10 + 300 - mark.x, 220 - mark.y });
        EXPECT_EQ(std::vector(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
}

TEST(SmudgefoldDeterminism, FramesDrawnTwiceOutOfOrderAndAtOtherSizesAreTheSame)
{
    auto renderer = makeRenderer();
    const auto first = picture(*renderer, at(50));
    const auto marks = renderer->marks();
    const auto otherSize = picture(*renderer, at(50), { 120, 90 });
    EXPECT_NE(renderer->marks(), marks);
    EXPECT_EQ(picture(*makeRenderer(), at(50), { 120, 90 }), otherSize);
    (void)picture(*renderer, at(250));
    EXPECT_EQ(picture(*renderer, at(50)), first);
    EXPECT_EQ(picture(*renderer, at(50)), first);
    EXPECT_EQ(renderer->marks(), marks);
    EXPECT_NE(picture(*renderer, at(50, 43)), first);
    renderer->reset();
    EXPECT_TRUE(renderer->marks().empty());
    EXPECT_EQ(picture(*renderer, at(50)), first);
}

TEST(SmudgefoldRectangles, NothingForInvalidOnesAndBoundedWorkForHugeOnes)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(record(*renderer, { 0, 0, 100, NAN }, at(50)).empty());
    EXPECT_TRUE(renderer->marks().empty());
    const auto fills = only(record(*renderer, { 0, 0, 1e300, 1e300 }, at(0)), Kind::fillPath);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(squareCorners(fills[0]).size(), 160u);
}

} // namespace
} // namespace hv
