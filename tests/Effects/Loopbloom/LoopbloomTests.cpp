/*
 * Tests the Loopbloom effect by recording the drawing operations of single frames and looking at
 * the one filled circle in each. makeRenderer builds a renderer from a map of stored numbers,
 * circleOf records a frame and picks out its circle, and the tests compare that circle's place and
 * colour between frames. The circle depends on the frame's seed and on how many whole intervals
 * have passed, so a test can ask for any frame without drawing the ones before it.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "Loopbloom/LoopbloomConfiguration.h"
#include "Loopbloom/LoopbloomRenderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>

namespace hv::LoopbloomTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

// Evaluated while compiling: the build stops as soon as outside code could construct the renderer
// from these arguments.
static_assert(!std::is_constructible_v<LoopbloomRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

// Settings missing from the map fall back to their defaults, so makeRenderer() runs at 1 frame per
// second with random colours.
std::shared_ptr<LoopbloomRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return LoopbloomRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

const platform::Rect screen { 0, 0, 900, 600 };

// Uses EXPECT because an ASSERT cannot return from a function with a result. With no circle
// recorded it returns an empty operation, as front() on an empty vector is undefined.
platform::RecordedOperation circleOf(LoopbloomRenderer& renderer, const HVFrame& frame, platform::Rect rect = screen)
{
    const auto circles = operationsOf(recordFrame(renderer, rect, frame), Kind::fillEllipse);
    EXPECT_EQ(circles.size(), 1u);
    return circles.empty() ? platform::RecordedOperation {} : circles.front();
}

TEST(LoopbloomSettings, PaletteIntervalAndFrameRate)
{
    expectControls(loopbloomControls(), {
        HVControl("LoopbloomPalette", "Color palette", HVControl::Kind::choice({ "Random Colors", "Purple Rain", "Emerald Forest" }), 0),
        HVControl("LoopbloomInterval", "Seconds per circle", HVControl::Kind::integer(1, 10), 1, {}, false, 0, "s"),
        HVControl("LoopbloomFrameRate", "Frames per second", HVControl::Kind::integer(1, 30), 1),
    });
    EXPECT_EQ(makeRenderer()->framesPerSecond(), 1);
}

TEST(LoopbloomRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), { 5, 1, 42 });
}

// Seconds are counted at the frame's own rate (a rate below 1 counts as 1).
TEST(LoopbloomRenderer, ANewCircleEveryIntervalOfWholeSeconds)
{
    // Worked cases: index 89 at rate 30 is 2 whole seconds, and 2 / 3 gives circle 0; index 90 is
    // 3 seconds, circle 1. Rate -5 counts as 1, so 7 / 2 gives 3. The largest index must divide
    // without overflowing.
    const std::tuple<HVFrame, std::int64_t, std::uint64_t> cases[] = {
        { { 0, 30, 0 }, 3, 0 }, { { 89, 30, 0 }, 3, 0 }, { { 90, 30, 0 }, 3, 1 }, { { 7, 1, 0 }, 1, 7 }, { { 7, 0, 0 }, 1, 7 },
        { { 7, -5, 0 }, 2, 3 }, { { std::numeric_limits<std::uint64_t>::max(), 1, 0 }, 10, std::numeric_limits<std::uint64_t>::max() / 10 },
    };
    for (auto [frame, interval, number] : cases)
        EXPECT_EQ(LoopbloomRenderer::circleNumber(frame, interval), number) << frame.index << " at " << frame.rate;

    auto renderer = makeRenderer({ { "LoopbloomInterval", 3 }, { "LoopbloomFrameRate", 30 } });
    // The seed stays 42 in all three frames, so a different rectangle can come from the circle
    // number alone.
    const auto first = circleOf(*renderer, { 0, 30, 42 });
    EXPECT_EQ(circleOf(*renderer, { 89, 30, 42 }).rect, first.rect);
    EXPECT_NE(circleOf(*renderer, { 90, 30, 42 }).rect, first.rect);
}

// On 900 × 600 the radius lies within 66.67 ..< 300 and the circle wholly
// inside the rectangle, also when it is not at the origin.
TEST(LoopbloomRenderer, CirclesLieInsideTheRectangle)
{
    const platform::Rect offset { -40, 25, 900, 600 };
    for (std::int64_t palette : { 0, 1, 2 }) {
        auto renderer = makeRenderer({ { "LoopbloomPalette", palette } });
        // At rate 1 and the default interval of 1 second, every index is a new circle: 200 circles
        // for each palette.
        for (std::uint64_t second = 0; second < 200; ++second) {
            const auto circle = circleOf(*renderer, { second, 1, 7 }, offset);
            EXPECT_EQ(circle.rect.width(), circle.rect.height());
            EXPECT_GE(circle.rect.width() / 2, 600.0 / 9);
            EXPECT_LT(circle.rect.width() / 2, 300.0);
            EXPECT_GE(circle.rect.minX(), offset.minX());
            // The far edges are an origin plus a size and may round up a little, hence the 1e-9;
            // the near edges are held exactly.
            EXPECT_LE(circle.rect.maxX(), offset.maxX() + 1e-9);
            EXPECT_GE(circle.rect.minY(), offset.minY());
            EXPECT_LE(circle.rect.maxY(), offset.maxY() + 1e-9);
            EXPECT_EQ(circle.fillColor.alpha(), 1.0);
        }
    }
}

// Both palettes draw one value for the colour, so they share sizes and
// places; random colours draw three and move the circle.
TEST(LoopbloomRenderer, PalettesChangeOnlyTheColour)
{
    auto random = makeRenderer();
    auto purple = makeRenderer({ { "LoopbloomPalette", 1 } });
    auto emerald = makeRenderer({ { "LoopbloomPalette", 2 } });
    // The packed number is split into bytes for red, green and blue, each divided by 255.
    EXPECT_EQ(LoopbloomRenderer::paletteColor(0x7F4C9E), platform::Color::rgb(0x7F / 255.0, 0x4C / 255.0, 0x9E / 255.0));
    for (std::uint64_t second = 0; second < 30; ++second) {
        const HVFrame frame { second, 1, 99 };
        const auto p = circleOf(*purple, frame);
        const auto e = circleOf(*emerald, frame);
        EXPECT_EQ(p.rect, e.rect);
        EXPECT_NE(circleOf(*random, frame).rect, p.rect);
        bool inPurple = false, inEmerald = false;
        for (std::size_t k = 0; k < 5; ++k) {
            // The stored choice is one ahead of the table index, because choice 0 is the random
            // colours: choice 1 reads palettes[0] and choice 2 reads palettes[1].
            inPurple = inPurple || p.fillColor == LoopbloomRenderer::paletteColor(LoopbloomRenderer::palettes[0][k]);
            inEmerald = inEmerald || e.fillColor == LoopbloomRenderer::paletteColor(LoopbloomRenderer::palettes[1][k]);
        }
        EXPECT_TRUE(inPurple && inEmerald) << second;
    }
}

TEST(LoopbloomRenderer, FramesAreRepeatableInAnyOrder)
{
    // The list mixes a rate of 0, a far index and a frame that differs from the first in its seed
    // alone.
    expectRepeatableFrames([] { return makeRenderer(); }, { { 0, 1, 42 }, { 1, 1, 42 }, { 2, 0, 42 }, { 1'000'000'000, 1, 42 }, { 0, 1, 43 } });
    // Index 300 at rate 30 is 10 seconds, the first frame of circle 1 with an interval of 10.
    expectRepeatableFrames([] { return makeRenderer({ { "LoopbloomPalette", 2 }, { "LoopbloomInterval", 10 } }); }, { { 0, 30, 42 }, { 300, 30, 42 } });
}

TEST(LoopbloomRenderer, HugeRectanglesDrawTheCircle)
{
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*makeRenderer(), { 3, 1, 5 }), Kind::fillEllipse).size(), 1u);
}

TEST(LoopbloomSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Loopbloom");
}

} // namespace
} // namespace hv::LoopbloomTests
