#include "tests/Effects/EffectTestSupport.h"
#include "tests/Support/BitmapWords.h"

#include "Dimscribe/DimscribeConfiguration.h"
#include "Dimscribe/DimscribeRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <type_traits>

namespace hv::DimscribeTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

static_assert(!std::is_constructible_v<DimscribeRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

std::shared_ptr<DimscribeRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return DimscribeRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect fullHD { 0, 0, 1920, 1080 };

std::vector<platform::RecordedOperation> copies(DimscribeRenderer& renderer, const HVFrame& frame, platform::Rect rect = fullHD)
{
    return operationsOf(recordFrame(renderer, rect, frame), Kind::fillPath);
}

// The lower-left corners of the squares of one filled path, in order.
std::vector<platform::Point> corners(const platform::Path& path)
{
    std::vector<platform::Point> found;
    for (const auto& element : path.elements()) {
        if (element.kind == platform::PathElement::Kind::moveTo)
            found.push_back(element.points[0]);
    }
    return found;
}

TEST(DimscribeSettings, FrameRateOnly)
{
    expectControls(dimscribeControls(), {
        HVControl("DimscribeFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
    });
    EXPECT_EQ(makeRenderer({ { "DimscribeFrameRate", 0 } })->framesPerSecond(), 35);
}

TEST(DimscribeRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
}

// Five paths of 300 squares, each filled once, growing more opaque and
// turning along the colour circle; the plotted point is each square's
// lower-left corner.
TEST(DimscribeRenderer, FiveCopiesOfThreeHundredSquares)
{
    auto renderer = makeRenderer();
    const std::uint64_t tick = 4321;
    const auto drawn = copies(*renderer, at(tick));
    ASSERT_EQ(drawn.size(), 5u);
    const double t = DimscribeRenderer::time(tick);
    const double psi = DimscribeRenderer::verticalPhase(42);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const auto& copy = drawn[static_cast<std::size_t>(c)];
        EXPECT_EQ(copy.fillColor, HVGeometry::color(0.075 * c + 0.03 * t, 0.35 + 0.15 * c));
        const auto plotted = corners(copy.path);
        ASSERT_EQ(plotted.size(), 300u);
        for (int p = 0; p < 300; p += 37)
            EXPECT_EQ(plotted[static_cast<std::size_t>(p)], DimscribeRenderer::plotted(c, p, t, psi, fullHD));
        const auto box = copy.path.boundingBox();
        EXPECT_GE(box.minX(), 960 - 0.44 * 1920 - 1e-9);
        EXPECT_LE(box.maxX(), 960 + 0.44 * 1920 + 1920 / 900.0 + 1e-9);
        EXPECT_GE(box.minY(), 540 - 0.44 * 1080 - 1e-9);
        EXPECT_LE(box.maxY(), 540 + 0.44 * 1080 + 1.8 + 1e-9);
    }
}

TEST(DimscribeRenderer, SquaresAreAtLeastOnePointTwoOnEachSide)
{
    const auto big = DimscribeRenderer::squareSize(fullHD);
    EXPECT_DOUBLE_EQ(big.width, 1920 / 900.0);
    EXPECT_DOUBLE_EQ(big.height, 1.8);
    const auto small = DimscribeRenderer::squareSize({ 0, 0, 300, 200 });
    EXPECT_EQ(small.width, 1.2);
    EXPECT_EQ(small.height, 1.2);
    const auto drawn = copies(*makeRenderer(), at(10), { 0, 0, 300, 200 });
    ASSERT_FALSE(drawn.empty());
    const auto& elements = drawn.front().path.elements();
    ASSERT_GE(elements.size(), 3u);
    EXPECT_NEAR(elements[2].points[0].x - elements[0].points[0].x, 1.2, 1e-12);
    EXPECT_NEAR(elements[2].points[0].y - elements[0].points[0].y, 1.2, 1e-12);
}

// The time starts over every 200,000 ticks; the seed sets only the vertical
// phase, so other seeds keep every horizontal position.
TEST(DimscribeRenderer, TimeWrapsAndTheSeedSetsOnlyTheVerticalPhase)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(DimscribeRenderer::time(200'000), 0.0);
    EXPECT_EQ(framePixels(*renderer, at(200'000), { 96, 60 }), framePixels(*renderer, at(0), { 96, 60 }));
    EXPECT_NE(framePixels(*renderer, at(199'999), { 96, 60 }), framePixels(*renderer, at(200'000), { 96, 60 }));

    const auto one = corners(copies(*renderer, at(500, 1)).back().path);
    const auto other = corners(copies(*renderer, at(500, 2)).back().path);
    ASSERT_EQ(one.size(), other.size());
    bool verticalDiffers = false;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].x, other[i].x);
        verticalDiffers = verticalDiffers || one[i].y != other[i].y;
    }
    EXPECT_TRUE(verticalDiffers);
}

TEST(DimscribeRenderer, FramesAreRepeatableInAnyOrder)
{
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(199'999), at(200'000), at(3, 8) });
}

TEST(DimscribeRenderer, HugeRectanglesDrawEveryCopy)
{
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*makeRenderer(), at(500)), Kind::fillPath).size(), 5u);
}

// How a frame is drawn: its size in points, pixels per point, a clip and a
// turn of the whole drawing about the centre (radians).
struct DimscribeDrawing {
    const char* name;
    platform::Size size;
    double scale = 1;
    std::optional<platform::Rect> clip;
    double turn = 0;
};

// A frame drawn into a bitmap of its own under `drawing`'s state:
// by the renderer, or (`plain`) as the paths it gives a recording context,
// each filled by the drawing system. Premultiplied words, top row first.
std::vector<std::uint32_t> dimscribeFramePixels(DimscribeRenderer& renderer, const HVFrame& frame, const DimscribeDrawing& drawing, bool plain)
{
    const platform::Rect rect { { 0, 0 }, drawing.size };
    const auto recorded = copies(renderer, frame, rect);
    auto bitmap = platform::BitmapContext::make(static_cast<int>(drawing.size.width * drawing.scale),
        static_cast<int>(drawing.size.height * drawing.scale), drawing.scale);
    platform::CurrentGraphicsContext current(bitmap.get());
    if (drawing.clip)
        bitmap->clipToRect(*drawing.clip);
    bitmap->translate(rect.midX(), rect.midY());
    bitmap->rotate(drawing.turn);
    bitmap->translate(-rect.midX(), -rect.midY());
    if (plain) {
        bitmap->setFillColor(platform::Color::black());
        bitmap->fillRect(rect);
        for (const auto& copy : recorded) {
            bitmap->setFillColor(copy.fillColor);
            bitmap->fillPath(copy.path);
        }
    } else
        renderer.render(rect, frame);
    return hv::test::bitmapWords(*bitmap);
}

// The squares are laid straight into the frame's pixels, each pixel
// covered by the share of its area under one copy's squares (overlapping
// squares of a copy count once, as in one filled path), with the drawing
// system's rounding of colours and coverage: the picture is byte for byte
// the one the filled paths give, under a scale, clips on and off whole
// pixels, and a turn (where the paths themselves are filled).
TEST(DimscribeRenderer, SquaresLaidIntoPixelsMatchTheFilledPaths)
{
    const std::vector<DimscribeDrawing> drawings {
        { "full HD", { 1920, 1080 }, 1, std::nullopt, 0 },
        { "twice the pixels", { 640, 400 }, 2, std::nullopt, 0 },
        { "smallest squares, clipped", { 300, 200 }, 1, platform::Rect { 40.0, 30.0, 150.0, 120.0 }, 0 },
        { "clipped at a half pixel", { 320, 200 }, 2, platform::Rect { 20.25, 10.5, 200.0, 150.0 }, 0 },
        { "turned", { 640, 400 }, 1, std::nullopt, std::numbers::pi / 7 },
    };
    // A run of ticks walks the colours through many roundings (on the
    // smaller frames, which cost less to compare).
    const std::vector<std::uint64_t> someTicks { 0, 4321, 199'999 };
    std::vector<std::uint64_t> manyTicks { 4321, 199'999 };
    for (std::uint64_t tick = 0; tick < 80; ++tick)
        manyTicks.push_back(tick);
    auto renderer = makeRenderer();
    for (const DimscribeDrawing& drawing : drawings) {
        for (const std::uint64_t tick : drawing.size.width * drawing.scale > 1000 ? someTicks : manyTicks) {
            SCOPED_TRACE(std::string(drawing.name) + ", tick " + std::to_string(tick));
            const auto laid = dimscribeFramePixels(*renderer, at(tick), drawing, false);
            const auto filled = dimscribeFramePixels(*renderer, at(tick), drawing, true);
            ASSERT_EQ(laid.size(), filled.size());
            std::size_t lit = 0, differing = 0;
            for (std::size_t i = 0; i < laid.size(); ++i) {
                lit += filled[i] != 0xff000000u && filled[i] != 0;
                differing += laid[i] != filled[i];
            }
            EXPECT_GT(lit, 100u);
            EXPECT_EQ(differing, 0u);
        }
    }
}

// At a density where each square spans a hundred pixels a side, the
// squares are filled as the paths (cut into pixels, each would give
// thousands of pieces), with the same picture.
TEST(DimscribeRenderer, SquaresOfManyPixelsAreFilledAsPaths)
{
    // 80 pixels a point: a 1.2-point square is 96 pixels a side.
    const DimscribeDrawing dense { "dense", { 5, 2.5 }, 80, std::nullopt, 0 };
    auto renderer = makeRenderer();
    const auto laid = dimscribeFramePixels(*renderer, at(9), dense, false);
    EXPECT_GT(std::count_if(laid.begin(), laid.end(), [](std::uint32_t word) { return word != 0xff000000u; }), 1000);
    EXPECT_TRUE(laid == dimscribeFramePixels(*renderer, at(9), dense, true));
}

// What a frame changed is known from its squares, not from the extent of
// the whole figure (over three quarters of the frame): every pixel that
// changed since the last frame lies in it, and together with what the last
// frame's squares left to clear it holds less than half the frame.
TEST(DimscribeRenderer, AFrameChangesOnlyAroundItsSquares)
{
    auto renderer = makeRenderer();
    auto bitmap = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(bitmap.get());
    renderer->render(bitmap->bounds(), at(100));
    for (const std::uint64_t tick : { 101ull, 2000ull }) {
        SCOPED_TRACE(tick);
        const DrawnChange change = drawnChange(*bitmap, [&] { renderer->render(bitmap->bounds(), at(tick)); });
        EXPECT_GT(change.changedPixels, 1000);
        EXPECT_EQ(change.outsideDamage, 0);
        EXPECT_LT(change.damageArea, 1920 * 1080 / 2);
    }
}

// A frame bitmap that still holds the last frame has only the last
// squares cleared: frame after frame, and after something else drew over
// it or it was drawn with another alpha, it holds the very bytes of a
// fresh drawing.
TEST(DimscribeRenderer, AKeptFrameHoldsWhatAFreshOneWould)
{
    auto renderer = makeRenderer();
    auto bitmap = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(bitmap.get());
    struct Step {
        const char* name;
        std::function<void()> before;
        bool compared; // a translucent frame is not the fresh opaque one
    };
    const std::vector<Step> steps {
        { "frame after frame", [] {}, true },
        { "drawn over", [&] {
             bitmap->setFillColor(platform::Color::white());
             bitmap->fillRect({ 900, 500, 60, 40 });
         },
            true },
        { "translucent", [&] { bitmap->setAlpha(0.5); }, false },
        { "opaque again", [&] { bitmap->setAlpha(1); }, true },
    };
    std::uint64_t tick = 700;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        for (int k = 0; k < 3; ++k)
            renderer->render(bitmap->bounds(), at(++tick));
        if (step.compared) {
            auto fresh = makeRenderer();
            EXPECT_TRUE(hv::test::bitmapWords(*bitmap) == dimscribeFramePixels(*fresh, at(tick), { "fresh", { 1920, 1080 }, 1, std::nullopt, 0 }, false));
        }
    }
}

TEST(DimscribeSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Dimscribe");
}

} // namespace
} // namespace hv::DimscribeTests
