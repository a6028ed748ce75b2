/*
 * Checks the Zapline effect, which draws a trail of single lines, one for each tick, each with the
 * position and hue of its own tick. Most tests record a frame, keep the strokes and compare them
 * with the renderer's static functions for phases, segment, scale and line width. Bitmaps are used
 * where the pixels matter: for gaps in classic lines, for likeness to plain path drawing and for
 * repeatable pictures. The antialiased and the classic style share the trail but differ in scale,
 * width and alpha, so several tests run once for each.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Zapline/ZaplineConfiguration.h"
#include "Zapline/ZaplineRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::ZaplineTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using namespace effects::test;

// An empty map gives the initial values: a trail of 55 lines, 35 frames per second and the
// antialiased style.
std::shared_ptr<ZaplineRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return ZaplineRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    // 35 is the initial frame rate. A renderer with another ZaplineFrameRate would turn the same
    // index into a different tick.
    return { tick, 35, seed };
}

// The shorter side, 1000, gives a scale of 1.25, the number passed to segment in the tests below.
const platform::Rect screen { 0, 0, 1600, 1000 };

// The strokes of one frame in drawing order, oldest line first, so back() is the newest.
std::vector<RecordedOperation> lines(ZaplineRenderer& renderer, const HVFrame& frame, platform::Rect rect = screen)
{
    return operationsOf(recordFrame(renderer, rect, frame), Kind::strokePath);
}

TEST(ZaplineSettings, DefaultsAndStoredZeroGiveTheInitialValues)
{
    auto renderer = makeRenderer({ { "ZaplineTailLength", 0 }, { "ZaplineFrameRate", 0 } });
    EXPECT_EQ(renderer->preferences()["ZaplineTailLength"], 55);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
    EXPECT_EQ(renderer->preferences()["ZaplineClassicStyle"], 0);
    // A style outside its range falls back to the initial 0. It is not moved to the nearest
    // allowed value, which would switch the classic style on.
    EXPECT_EQ(makeRenderer({ { "ZaplineClassicStyle", 2 } })->preferences()["ZaplineClassicStyle"], 0);
}

TEST(ZaplineRenderer, TrailGrowsOneLinePerTickUpToItsLength)
{
    auto renderer = makeRenderer();
    // The count is tick + 1 up to the trail length: tick 53 has 54 lines, tick 54 has 55, and it
    // stays there. Both sides of the limit are listed to catch a count that is off by one.
    const std::pair<std::uint64_t, std::size_t> cases[] = { { 0, 1 }, { 10, 11 }, { 53, 54 }, { 54, 55 }, { 9000, 55 } };
    for (auto [tick, count] : cases)
        EXPECT_EQ(lines(*renderer, at(tick)).size(), count) << tick;
    EXPECT_EQ(lines(*makeRenderer({ { "ZaplineTailLength", 100 } }), at(5000)).size(), 100u);
}

// Newest line opaque, the oldest of a full trail at 1/L; hue and end points
// follow the tick of each line.
TEST(ZaplineRenderer, LinesFollowTheirTicksAndFade)
{
    auto renderer = makeRenderer();
    const auto strokes = lines(*renderer, at(700));
    ASSERT_EQ(strokes.size(), 55u);
    const auto c = ZaplineRenderer::phases(42);
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        // Index 0 is the oldest line. At tick 700 it has age 54, so it is the line of tick 646
        // with alpha 1/55; the last index has age 0 and alpha 1. A line keeps its place and hue as
        // it ages, and just its alpha falls.
        const std::uint64_t age = 54 - i;
        const auto segment = ZaplineRenderer::segment(screen, c, 1.25, 700 - age);
        ASSERT_EQ(strokes[i].points.size(), 2u);
        EXPECT_EQ(strokes[i].points[0], segment.from) << age;
        EXPECT_EQ(strokes[i].points[1], segment.to) << age;
        EXPECT_EQ(strokes[i].strokeColor, HVGeometry::color(c[0] + 0.005 * static_cast<double>(700 - age), (55.0 - static_cast<double>(age)) / 55)) << age;
        EXPECT_DOUBLE_EQ(strokes[i].lineWidth(), 1.75);
        EXPECT_TRUE(strokes[i].antialias);
    }
    EXPECT_DOUBLE_EQ(strokes.front().strokeColor.alpha(), 1.0 / 55);
}

TEST(ZaplineRenderer, ScaleAndWidthFollowTheShorterSide)
{
    // The scale is the shorter side / 800: 300 gives 0.375 and 1000 gives 1.25. A side of 79 would
    // give 0.09875 and is raised to 0.1. The classic style has a scale of 1 for any size, and the
    // antialiased width does not go below 1.
    EXPECT_DOUBLE_EQ(ZaplineRenderer::scale({ 0, 0, 400, 300 }, false), 0.375);
    EXPECT_DOUBLE_EQ(ZaplineRenderer::lineWidth(0.375, false, 1), 1.0);
    EXPECT_DOUBLE_EQ(ZaplineRenderer::scale({ 0, 0, 79, 3000 }, false), 0.1);
    EXPECT_DOUBLE_EQ(ZaplineRenderer::scale({ 0, 0, 79, 3000 }, true), 1.0);
    auto renderer = makeRenderer();
    EXPECT_DOUBLE_EQ(lines(*renderer, at(3), { 0, 0, 400, 300 }).back().lineWidth(), 1.0);
}

// Classic lines: opaque, unscaled, without antialiasing, and one device pixel
// wide so that the hard-edged line has no gaps; the setting does not leak.
TEST(ZaplineRenderer, ClassicLinesAreOpaqueCrispAndAtLeastOnePixelWide)
{
    auto renderer = makeRenderer({ { "ZaplineClassicStyle", 1 } });
    platform::RecordingGraphicsContext context(screen.size);
    {
        platform::CurrentGraphicsContext current(&context);
        renderer->render(screen, at(300));
    }
    // The renderer turns antialiasing off for its lines and has to restore it, since the context
    // belongs to the caller.
    EXPECT_TRUE(context.shouldAntialias());
    const auto strokes = context.operations(Kind::strokePath);
    ASSERT_EQ(strokes.size(), 55u);
    const auto c = ZaplineRenderer::phases(42);
    EXPECT_EQ(strokes.back().points[0], ZaplineRenderer::segment(screen, c, 1.0, 300).from);
    for (const auto& stroke : strokes) {
        EXPECT_FALSE(stroke.antialias);
        EXPECT_EQ(stroke.strokeColor.alpha(), 1.0);
        EXPECT_DOUBLE_EQ(stroke.lineWidth(), 1.0);
    }
    // The last argument is the number of pixels a point. One pixel is 1 point at 1 and 0.5 at 2;
    // at 4 the width stays at 0.5, which is two pixels.
    EXPECT_DOUBLE_EQ(ZaplineRenderer::lineWidth(1, true, 2), 0.5);
    EXPECT_DOUBLE_EQ(ZaplineRenderer::lineWidth(1, true, 4), 0.5);

    // In pixels: every column (or row, for a steep line) the single line
    // spans has a lit pixel.
    auto bitmap = platform::BitmapContext::make(200, 120);
    platform::CurrentGraphicsContext current(bitmap.get());
    // Tick 0 has a single line, so a lit pixel cannot come from a neighbouring line and hide a
    // gap.
    renderer->render(bitmap->bounds(), at(0, 5));
    const auto segment = ZaplineRenderer::segment(bitmap->bounds(), ZaplineRenderer::phases(5), 1.0, 0);
    // A flat line has at least one pixel in each column and a steep one in each row, so the scan
    // follows the longer direction. Scanning a steep line by columns would miss gaps between its
    // rows.
    const bool steep = std::fabs(segment.to.y - segment.from.y) > std::fabs(segment.to.x - segment.from.x);
    // Drawing coordinates count y upwards and pixel rows count downwards, so y is subtracted from
    // the height of 120.
    const double a = steep ? 120 - segment.from.y : segment.from.x;
    const double b = steep ? 120 - segment.to.y : segment.to.x;
    // A pixel or so is left out at each end, where the line may cover too little to light one. A
    // span from 30.4 to 90.7 is checked from 32 to 89.
    const int from = static_cast<int>(std::ceil(std::min(a, b))) + 1;
    const int to = static_cast<int>(std::floor(std::max(a, b))) - 1;
    // Makes sure this seed gives a line long enough to prove something; with an empty range the
    // loop would pass without looking at a pixel.
    ASSERT_LT(from + 20, to);
    for (int i = from; i <= to; ++i) {
        bool lit = false;
        for (int j = 0; j < (steep ? 200 : 120) && !lit; ++j) {
            const auto pixel = steep ? bitmap->pixelAt(j, i) : bitmap->pixelAt(i, j);
            lit = pixel.r || pixel.g || pixel.b;
        }
        EXPECT_TRUE(lit) << (steep ? "row " : "column ") << i;
    }
}

// Drawn into a bitmap, antialiased lines go through the raster layer:
// against the previous drawing (each line stroked as a path) the picture
// keeps its light and no pixel moves far; classic lines are drawn as before.
TEST(ZaplineRenderer, PictureMatchesStrokingEachLineAsAPath)
{
    for (std::int64_t classic : { 0, 1 }) {
        auto renderer = makeRenderer({ { "ZaplineClassicStyle", classic } });
        const auto difference = differenceFromPlainDrawing(*renderer, at(300), { 640, 400 });
        // Classic lines must match the plain drawing exactly, so both tolerances are zero for
        // them; antialiased ones may differ by 2% in light.
        EXPECT_NEAR(difference.lightRatio, 1.0, classic ? 0.0 : 0.02) << classic;
        EXPECT_LE(difference.farPixels, classic ? 0 : 4) << classic; // a butt end's pixel or two
    }
}

TEST(ZaplineRenderer, PositionsStartOverAfterTenMillionTicks)
{
    const auto c = ZaplineRenderer::phases(3);
    EXPECT_EQ(ZaplineRenderer::segment(screen, c, 1.25, 10'000'000), ZaplineRenderer::segment(screen, c, 1.25, 0));
    auto renderer = makeRenderer();
    // The greatest tick must still count 55 lines, although tick + 1 wraps to 0 there.
    EXPECT_EQ(lines(*renderer, at(std::numeric_limits<std::uint64_t>::max())).size(), 55u);
}

TEST(ZaplineRenderer, RectanglesThatCannotBeDrawnDrawNothingAndHugeOnesStayBounded)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 0 }, at(9)).empty());
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 10, std::numeric_limits<double>::infinity() }, at(9)).empty());
    // 1e300 is finite and therefore drawn, unlike infinity, and tick 9 gives the usual 10 lines.
    // The product of two such sides overflows to infinity, so an area cannot be used to judge the
    // size.
    EXPECT_EQ(lines(*renderer, at(9), { 0, 0, 1e300, 1e300 }).size(), 10u);
    renderHugeRectangles(*renderer, at(9));
}

TEST(ZaplineRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    for (std::int64_t classic : { 0, 1 }) {
        // A factory, so that the check can start from a new renderer. The cast gives the base type
        // that the shared helper works with. The frames include a neighbouring tick, the first
        // tick and another seed, to bring out state kept between frames.
        auto make = [classic] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer({ { "ZaplineClassicStyle", classic } })); };
        EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4322, 9), at(0, 9), at(99, 1) })) << classic;
    }
}

TEST(ZaplineSaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Zapline");
}

} // namespace
} // namespace hv::ZaplineTests
