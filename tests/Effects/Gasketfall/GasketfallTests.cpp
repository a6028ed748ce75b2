#include "Gasketfall/GasketfallConfiguration.h"
#include "Gasketfall/GasketfallRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/RecordedOperation.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace hv::GasketfallTests {
namespace {

using namespace effects::test;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

std::shared_ptr<GasketfallRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return GasketfallRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// The frame at `tick` of the default 35-per-second clock.
HVFrame frameAt(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

// Squares of the three corner fills, in corner order.
std::size_t squaresDrawn(const std::vector<RecordedOperation>& operations)
{
    std::size_t squares = 0;
    for (const RecordedOperation& op : operations)
        if (op.kind == Kind::fillPath)
            squares += op.path.elements().size() / 5; // move, three lines, close
    return squares;
}

// The largest difference of two pictures' bytes, 256 when their sizes differ.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return a.size() == b.size() ? largest : 256;
}

TEST(GasketfallSettings, OneRateControlThatTreatsZeroAsMissing)
{
    const std::vector<HVControl>& controls = gasketfallControls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].key, "GasketfallFrameRate");
    EXPECT_EQ(controls[0].title, "Frames per second");
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(10, 100));
    EXPECT_EQ(controls[0].initial, 35);
    EXPECT_TRUE(controls[0].zeroIsMissing);
    EXPECT_EQ(makeRenderer()->framesPerSecond(), 35);
    EXPECT_EQ(makeRenderer({ { "GasketfallFrameRate", 0 } })->framesPerSecond(), 35);
    EXPECT_EQ(makeRenderer({ { "GasketfallFrameRate", 500 } })->framesPerSecond(), 100);
}

TEST(GasketfallGame, TwelveThousandDotsInsideTheTriangleAfterTwentyDiscardedSteps)
{
    auto renderer = makeRenderer();
    (void)recordFrame(*renderer, wide, frameAt(0));
    ASSERT_EQ(renderer->dots().size(), GasketfallRenderer::dotCount);
    // The first kept dot is the 21st step of the game from the centre.
    HVRandom g(42);
    platform::Point p { 0.5, 0.5 };
    for (int i = 0; i <= GasketfallRenderer::discardedSteps; ++i) {
        const auto k = g.integer(3);
        p = { (p.x + GasketfallRenderer::corners[k].x) * 0.5, (p.y + GasketfallRenderer::corners[k].y) * 0.5 };
        if (i == GasketfallRenderer::discardedSteps) {
            EXPECT_EQ(renderer->dots().front().point, p);
            EXPECT_EQ(renderer->dots().front().corner, static_cast<std::int64_t>(k));
        }
    }
    for (const auto& dot : renderer->dots()) {
        EXPECT_GE(dot.point.x, 0.05);
        EXPECT_LE(dot.point.x, 0.95);
        EXPECT_GE(dot.point.y, 0.05);
        EXPECT_LE(dot.point.y, 0.95);
    }
}

TEST(GasketfallReveal, DotsAppearEightyPerTickFromAHundred)
{
    struct Case {
        std::uint64_t tick;
        std::size_t shown;
    };
    const Case cases[] = { { 0, 100 }, { 1, 180 }, { 148, 11'940 }, { 149, 12'000 }, { 799, 12'000 }, { 800, 100 }, { 801, 180 } };
    auto renderer = makeRenderer();
    for (const Case& c : cases) {
        EXPECT_EQ(GasketfallRenderer::visibleCount(c.tick), c.shown) << c.tick;
        EXPECT_EQ(squaresDrawn(recordFrame(*renderer, wide, frameAt(c.tick))), c.shown) << c.tick;
    }
}

TEST(GasketfallReveal, EachCornerFilledOnceInItsHueTurningOverTheCycle)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, wide, frameAt(250));
    std::vector<RecordedOperation> fills;
    for (const auto& op : operations)
        if (op.kind == Kind::fillPath)
            fills.push_back(op);
    ASSERT_EQ(fills.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fills[i].fillColor, HVGeometry::color(i / 3.0 + 250 * 0.0004, 1.0)) << i;
    // Squares sit at the stretched point with the dot side of the rectangle.
    const auto& dot = renderer->dots().front();
    const auto& first = fills[static_cast<std::size_t>(dot.corner)].path.elements();
    EXPECT_NEAR(first[0].points[0].x, 1600 * dot.point.x, 1e-9);
    EXPECT_NEAR(first[0].points[0].y, 1000 * dot.point.y, 1e-9);
}

// Every square is filled with antialiased edges, whatever its size: dots of
// a pixel or more as well as smaller ones.
TEST(GasketfallReveal, SquaresKeepTheirAntialiasedEdgesAtEverySize)
{
    for (const platform::Rect rect : { wide, platform::Rect { 0, 0, 1920, 1080 }, platform::Rect { 0, 0, 200, 150 } }) {
        SCOPED_TRACE(::testing::Message() << rect.width() << " x " << rect.height());
        auto renderer = makeRenderer();
        for (const std::uint64_t tick : { 10u, 300u }) {
            const auto fills = operationsOf(recordFrame(*renderer, rect, frameAt(tick)), Kind::fillPath);
            ASSERT_EQ(fills.size(), 3u);
            for (const RecordedOperation& fill : fills)
                EXPECT_TRUE(fill.antialias) << tick;
        }
    }
}

// Frames are drawn from the corners' kept coverage, filled again only where
// newly shown dots reach while the dots are revealed: the bytes of the three
// fills of the squares, through the reveal and once every dot shows, at one
// and at two pixels per point, however the renderer got there.
TEST(GasketfallPicture, FramesMatchTheSquaresFilledDirectly)
{
    const platform::Size size { 450, 300 }; // dots of one point, two pixels at scale 2
    auto filledDirectly = [&](const GasketfallRenderer& renderer, std::uint64_t tick, double scale) {
        return drawnPixels(
            [&](platform::GraphicsContext& context, platform::Rect rect) {
                const double side = GasketfallRenderer::dotSide(rect);
                const std::size_t shown = GasketfallRenderer::visibleCount(tick);
                for (std::int64_t corner = 0; corner < 3; ++corner) {
                    platform::Path squares;
                    for (std::size_t i = 0; i < shown; ++i) {
                        const auto& dot = renderer.dots()[i];
                        if (dot.corner == corner)
                            squares.addRect({ rect.minX() + rect.width() * dot.point.x, rect.minY() + rect.height() * dot.point.y, side, side });
                    }
                    context.setFillColor(HVGeometry::color(static_cast<double>(corner) / 3 + static_cast<double>(tick % 800) * 0.0004, 1.0));
                    context.fillPath(squares);
                }
            },
            size, scale);
    };
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        auto renderer = makeRenderer();
        for (const std::uint64_t tick : { 0u, 1u, 2u, 60u, 100u, 148u, 149u, 300u, 301u, 799u }) {
            SCOPED_TRACE(tick);
            const auto drawn = framePixels(*renderer, frameAt(tick), size, scale);
            const auto direct = filledDirectly(*renderer, tick, scale);
            EXPECT_TRUE(hasColour(drawn));
            EXPECT_TRUE(drawn == direct) << "largest difference " << largestDifference(drawn, direct);
            EXPECT_TRUE(framePixels(*makeRenderer(), frameAt(tick), size, scale) == drawn);
        }
    }
}

// Frames of every dot were drawn before as each corner's layer filled whole,
// tinted and drawn over the frame, which rounds a shade differently from a
// fill: laying the colour as a fill does moves no channel more than one step.
TEST(GasketfallPicture, FramesOfEveryDotMoveAtMostOneStepFromLayersDrawnOver)
{
    const platform::Size size { 450, 300 };
    auto fromWholeLayers = [&](const GasketfallRenderer& renderer, std::uint64_t tick, double scale) {
        return drawnPixels(
            [&](platform::GraphicsContext& context, platform::Rect rect) {
                const double side = GasketfallRenderer::dotSide(rect);
                for (std::int64_t corner = 0; corner < 3; ++corner) {
                    platform::Path squares;
                    for (const auto& dot : renderer.dots())
                        if (dot.corner == corner)
                            squares.addRect({ rect.minX() + rect.width() * dot.point.x, rect.minY() + rect.height() * dot.point.y, side, side });
                    const platform::Rect box = squares.boundingBox();
                    const double left = std::floor(box.minX() * scale);
                    const double bottom = std::floor(box.minY() * scale);
                    const double width = std::ceil(box.maxX() * scale) - left;
                    const double height = std::ceil(box.maxY() * scale) - bottom;
                    auto layer = platform::BitmapContext::make(static_cast<int>(width), static_cast<int>(height), scale);
                    ASSERT_TRUE(layer);
                    const platform::Rect bounds { left / scale, bottom / scale, width / scale, height / scale };
                    layer->translate(-bounds.minX(), -bounds.minY());
                    layer->setFillColor(platform::Color::white());
                    layer->fillPath(squares);
                    layer->setCompositingOperation(platform::CompositingOperation::sourceIn);
                    layer->setFillColor(HVGeometry::color(static_cast<double>(corner) / 3 + static_cast<double>(tick % 800) * 0.0004, 1.0));
                    layer->fillRect(bounds);
                    context.drawBitmap(*layer, bounds);
                }
            },
            size, scale);
    };
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        auto renderer = makeRenderer();
        for (const std::uint64_t tick : { 300u, 799u }) {
            SCOPED_TRACE(tick);
            const auto drawn = framePixels(*renderer, frameAt(tick), size, scale);
            const auto before = fromWholeLayers(*renderer, tick, scale);
            EXPECT_LE(largestDifference(drawn, before), 1);
        }
    }
}

// A frame bitmap kept from frame to frame, as a window's is, holds the bytes
// of a fresh drawing: frame after frame from the same corner layers (where
// only the squares' own pixels are made black again), after something else
// drew over it, on into the next cycle's reveal and its new layers, and
// through a reveal whose tiles are filled again as dots come. What
// a frame from kept layers reports as changed holds every pixel it changed
// and lies in the tiles its squares touch, a good part less than the figure's
// bounds (nearly the whole frame).
TEST(GasketfallPicture, AKeptFrameHoldsWhatAFreshOneWould)
{
    const platform::Size size { 900, 600 };
    auto renderer = makeRenderer();
    auto bitmap = platform::BitmapContext::make(900, 600);
    platform::CurrentGraphicsContext current(bitmap.get());
    struct Step {
        const char* name;
        std::function<void()> before;
        std::vector<std::uint64_t> ticks;
    };
    const std::vector<Step> steps {
        { "frame after frame", [] {}, { 400, 401, 402 } },
        { "drawn over", [&] {
             bitmap->setFillColor(platform::Color::white());
             bitmap->fillRect({ 400, 250, 90, 60 });
         },
            { 403, 404 } },
        { "next cycle", [] {}, { 850, 950, 951 } },
        { "reveal, tiles filled again as dots come", [] {}, { 1600, 1601, 1602, 1650, 1748, 1749, 1750 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        for (const std::uint64_t tick : step.ticks) {
            SCOPED_TRACE(tick);
            const DrawnChange change = drawnChange(*bitmap, [&] { renderer->render(bitmap->bounds(), frameAt(tick)); });
            EXPECT_EQ(change.outsideDamage, 0);
            EXPECT_TRUE(bitmap->unpremultipliedRGBA() == framePixels(*makeRenderer(), frameAt(tick), size));
            if (tick == 401 || tick == 951) {
                EXPECT_GT(change.changedPixels, 10'000);
                EXPECT_LT(change.damageArea, 900 * 600 * 2 / 3);
            }
        }
    }
}

TEST(GasketfallReveal, DotSideFollowsTheShorterSide)
{
    EXPECT_NEAR(GasketfallRenderer::dotSide(wide), 1000.0 / 450, 1e-12);
    EXPECT_EQ(GasketfallRenderer::dotSide({ 0, 0, 200, 150 }), 0.6);
}

TEST(GasketfallCache, OneGameRunPerCycleKeyedByTheCycleSeedAndDroppedByReset)
{
    auto renderer = makeRenderer();
    EXPECT_FALSE(renderer->cachedSeed());
    (void)recordFrame(*renderer, wide, frameAt(10));
    EXPECT_EQ(renderer->cachedSeed(), 42u);
    const auto firstCycle = renderer->dots();
    (void)recordFrame(*renderer, wide, frameAt(1700));
    EXPECT_EQ(renderer->cachedSeed(), 44u);
    EXPECT_NE(renderer->dots(), firstCycle);
    renderer->reset();
    EXPECT_FALSE(renderer->cachedSeed());
    EXPECT_TRUE(renderer->dots().empty());
    (void)recordFrame(*renderer, wide, frameAt(10));
    EXPECT_EQ(renderer->dots(), firstCycle);
    // An invalid rectangle draws nothing and leaves the cache alone.
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 100 }, frameAt(1700)).empty());
    EXPECT_EQ(renderer->cachedSeed(), 42u);
}

TEST(GasketfallCache, CycleSeedWrapsPastTheLargestSeed)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(GasketfallRenderer::cycleSeed(largest, 1600), 1u);
    auto renderer = makeRenderer();
    (void)recordFrame(*renderer, wide, frameAt(1600, largest));
    EXPECT_EQ(renderer->cachedSeed(), 1u);
    EXPECT_EQ(renderer->dots().size(), GasketfallRenderer::dotCount);
}

TEST(GasketfallPicture, SameFrameGivesTheSameBytesInAnyOrderAndOnAnyRenderer)
{
    EXPECT_TRUE(drawsTheSameInAnyOrder([] { return makeRenderer(); }, { frameAt(900), frameAt(30) }, { 180, 120 }));
    // Frames of every dot, drawn from the kept coverage, and one between.
    EXPECT_TRUE(drawsTheSameInAnyOrder([] { return makeRenderer(); }, { frameAt(400), frameAt(1700), frameAt(60), frameAt(401) }, { 180, 120 }));
}

} // namespace
} // namespace hv::GasketfallTests
