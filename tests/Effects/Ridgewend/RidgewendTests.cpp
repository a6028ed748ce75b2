#include "Ridgewend/RidgewendConfiguration.h"
#include "Ridgewend/RidgewendRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace hv::RidgewendTests {
namespace {

using Kind = platform::RecordedOperation::Kind;
using effects::test::operationsOf;
using effects::test::framePixels;
using effects::test::recordFrame;
using effects::test::storedNumbers;

std::shared_ptr<RidgewendRenderer> makeRenderer()
{
    return RidgewendRenderer::make(nullptr, storedNumbers());
}

HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { { 0, 0 }, { 1600, 1000 } };

TEST(RidgewendSettings, OneFrameRateControl)
{
    const auto& controls = ridgewendControls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].key, "RidgewendFrameRate");
    EXPECT_EQ(makeRenderer()->framesPerSecond(), 35);
}

TEST(RidgewendSaver, IsInstalledWithItsLauncherEffectAndStrings)
{
    effects::test::expectInstalledSaver("Ridgewend");
}

TEST(RidgewendLandscape, FourCellsAtFirstAndFourMorePerTick)
{
    struct Case {
        std::uint64_t tick;
        int cells;
    };
    for (const Case c : { Case { 0, 4 }, Case { 100, 404 }, Case { 254, 1020 }, Case { 255, 1024 }, Case { 899, 1024 } })
        EXPECT_EQ(RidgewendRenderer::shownCells(c.tick), c.cells) << c.tick;
}

TEST(RidgewendLandscape, TheGridIsADiamondLiftedByHeight)
{
    struct Case {
        int column, row;
        double height;
        platform::Point expected;
    };
    const Case cases[] = {
        { 0, 0, 0, { 800, 720 } },
        { 32, 0, 0, { 1488, 440 } },
        { 0, 32, 0, { 112, 440 } },
        { 32, 32, 0, { 800, 160 } },
        { 0, 0, 1, { 800, 960 } },
        { 0, 0, 3.5, { 800, 960 } }, // heights above 1 count as 1
    };
    for (const Case& c : cases) {
        const platform::Point p = RidgewendRenderer::corner(wide, c.column, c.row, c.height);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.column << ", " << c.row;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.column << ", " << c.row;
    }
}

TEST(RidgewendLandscape, HeightsAreTwelveHillsOfTheSeed)
{
    const auto heights = RidgewendRenderer::landscapeHeights(42);
    ASSERT_EQ(heights.size(), 33u * 33u);
    EXPECT_TRUE(std::all_of(heights.begin(), heights.end(), [](double h) { return h >= 0 && h < 7.2; }));
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 0.15);
    EXPECT_EQ(RidgewendRenderer::landscapeHeights(42), heights);
    EXPECT_NE(RidgewendRenderer::landscapeHeights(43), heights);
}

TEST(RidgewendDrawing, EarlyTicksDrawOnlyTheBackCells)
{
    struct Case {
        std::uint64_t tick;
        std::size_t cells;
    };
    for (const Case c : { Case { 0, 4 }, Case { 1, 8 }, Case { 900, 4 }, Case { 1155, 1024 } }) {
        auto renderer = makeRenderer();
        const auto operations = recordFrame(*renderer, wide, at(c.tick));
        EXPECT_EQ(operations[0].kind, Kind::fillRect);
        EXPECT_EQ(operationsOf(operations, Kind::fillPath).size(), c.cells) << c.tick;
        EXPECT_EQ(operationsOf(operations, Kind::strokePath).size(), c.cells) << c.tick;
    }
}

// Each cell is filled in the colour of its first corner's height and then
// outlined; cells go row by row from the back corner.
TEST(RidgewendDrawing, CellsAreFilledByHeightAndOutlined)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, wide, at(40));
    const auto fills = operationsOf(operations, Kind::fillPath);
    const auto strokes = operationsOf(operations, Kind::strokePath);
    ASSERT_EQ(fills.size(), 164u);
    const auto& heights = renderer->heights();
    const double shift = 0.025 * std::sin(0.005 * 40);
    for (const int q : { 0, 31, 33, 163 }) {
        const int row = q / 32, column = q % 32;
        const double h = std::min(heights[static_cast<std::size_t>(33 * row + column)], 1.0);
        EXPECT_EQ(fills[static_cast<std::size_t>(q)].fillColor, platform::Color::fromHSB(0.34 - 0.22 * h + shift, 0.7 - 0.25 * h, 0.25 + 0.7 * h, 1));
        const auto& elements = fills[static_cast<std::size_t>(q)].path.elements();
        ASSERT_EQ(elements.size(), 5u);
        EXPECT_EQ(elements[0].points[0], RidgewendRenderer::corner(wide, column, row, heights[static_cast<std::size_t>(33 * row + column)]));
        EXPECT_EQ(elements[2].points[0], RidgewendRenderer::corner(wide, column + 1, row + 1, heights[static_cast<std::size_t>(33 * row + column + 34)]));
    }
    EXPECT_EQ(strokes[0].strokeColor, platform::Color::grey(0.9, 0.17));
    EXPECT_EQ(strokes[0].lineWidth(), 1600.0 / 1800);
    EXPECT_EQ(operationsOf(recordFrame(*renderer, { 0, 0, 500, 400 }, at(40)), Kind::strokePath)[0].lineWidth(), 0.3);
}

// Drawn into a bitmap, the faint outlines go through the raster layer:
// against the previous drawing (each outline stroked as a path) the picture
// keeps its light and no pixel moves far, even where 1024 cells meet.
TEST(RidgewendDrawing, PictureMatchesOutliningEachCellAsAPath)
{
    auto renderer = makeRenderer();
    for (const platform::Size size : { platform::Size { 640, 400 }, platform::Size { 1920, 1080 } }) {
        const auto difference = effects::test::differenceFromPlainDrawing(*renderer, at(500), size);
        EXPECT_NEAR(difference.lightRatio, 1.0, 0.01) << size.width;
        EXPECT_EQ(difference.farPixels, 0) << size.width;
    }
}

TEST(RidgewendDeterminism, FramesDrawnTwiceAndOutOfOrderAreTheSame)
{
    auto renderer = makeRenderer();
    const auto first = framePixels(*renderer, at(300));
    const auto heights = renderer->heights();
    (void)framePixels(*renderer, at(1000));
    EXPECT_NE(renderer->heights(), heights);
    EXPECT_EQ(framePixels(*renderer, at(300)), first);
    EXPECT_EQ(framePixels(*renderer, at(300)), first);
    EXPECT_EQ(framePixels(*makeRenderer(), at(300)), first);
    renderer->reset();
    EXPECT_TRUE(renderer->heights().empty());
    EXPECT_EQ(framePixels(*renderer, at(300)), first);
    EXPECT_EQ(renderer->heights(), heights);
}

// A frame that still holds the last landscape gets only the squares under
// cells whose colour moved a step, and under new cells, painted again: frame
// after frame the kept bitmap is byte for byte what a renderer drawing that
// frame first paints into a fresh bitmap. So through the reveal, the steady
// landscape, into the next cycle, after a jump back and a new seed, after a
// reset, and where something was drawn over the landscape after the frame.
TEST(RidgewendHeldFrame, KeptLandscapePaintsWhatAWholeLandscapePaints)
{
    std::vector<HVFrame> frames;
    for (const std::uint64_t first : { 0u, 252u, 311u, 640u, 896u }) {
        for (std::uint64_t tick = first; tick < first + 6; ++tick)
            frames.push_back(at(tick));
    }
    frames.push_back(at(120));
    frames.push_back(at(121, 7));
    frames.push_back(at(122, 7));
    const struct {
        platform::Size size;
        double scale;
        bool overlay;
    } cases[] = { { { 700, 450 }, 1, false }, { { 700, 450 }, 1, true }, { { 333, 217 }, 2, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.width << " at " << c.scale << (c.overlay ? " under an overlay" : ""));
        auto kept = makeRenderer();
        effects::test::KeptFrameBitmap held(c.size, c.scale);
        if (c.overlay)
            held.overlay({ { 200.25, 180.5 }, { 57.3, 41.7 } });
        for (const HVFrame& frame : frames)
            ASSERT_EQ(held.draw(*kept, frame), framePixels(*makeRenderer(), frame, c.size, c.scale)) << frame.index << " " << frame.seed;
        kept->reset();
        EXPECT_EQ(held.draw(*kept, at(123, 7)), framePixels(*makeRenderer(), at(123, 7), c.size, c.scale));
    }
}

// What the window is sent: nothing for a frame drawn again, and only a
// small part of the frame for the next tick, while cells are revealed and
// once the landscape is whole.
TEST(RidgewendHeldFrame, AHeldFrameChangesOnlyWhereCellsChanged)
{
    const platform::Size size { 1600, 1000 };
    for (const std::uint64_t tick : { 100u, 500u, 700u }) {
        SCOPED_TRACE(tick);
        auto renderer = makeRenderer();
        effects::test::KeptFrameBitmap held(size);
        (void)held.draw(*renderer, at(tick));
        EXPECT_GT(held.changedArea(), 1600 * 1000 / 4);
        (void)held.draw(*renderer, at(tick));
        EXPECT_EQ(held.changedArea(), 0);
        (void)held.draw(*renderer, at(tick + 1));
        EXPECT_GT(held.changedArea(), 0);
        EXPECT_LT(held.changedArea(), 1600 * 1000 / 8);
    }
}

TEST(RidgewendRectangles, NothingForInvalidOnesAndBoundedWorkForHugeOnes)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, -0.0, 100 }, at(50)).empty());
    EXPECT_TRUE(renderer->heights().empty());
    EXPECT_EQ(operationsOf(recordFrame(*renderer, { 0, 0, 1e300, 1e300 }, at(50)), Kind::fillPath).size(), 204u);
}

} // namespace
} // namespace hv::RidgewendTests
