#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"
#include "Hoopcast/HoopcastConfiguration.h"
#include "Hoopcast/HoopcastRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace hv::HoopcastTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using namespace effects::test;

std::shared_ptr<HoopcastRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return HoopcastRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame on the 60 Hz clock: the tick is the frame index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 60, seed };
}

const platform::Rect screen { 0, 0, 1600, 1000 };

TEST(HoopcastSettings, Defaults)
{
    auto renderer = makeRenderer();
    EXPECT_EQ(renderer->preferences()["HoopcastCount"], 3);
    EXPECT_EQ(renderer->preferences()["HoopcastCycle"], 4);
    EXPECT_EQ(renderer->framesPerSecond(), 30);
    EXPECT_EQ(hoopcastControls()[1].suffix, "s");
}

// Guide circles for every ring, outermost first, at R, 0.75 R and 0.5 R with
// width R / 6; with seven rings the width is R / 14 and the smallest 5/14 R.
TEST(HoopcastRenderer, RingsShrinkInwardWithTheirWidth)
{
    for (std::int64_t rings : { 3, 7 }) {
        auto renderer = makeRenderer({ { "HoopcastCount", rings } });
        const auto guides = operationsOf(recordFrame(*renderer, screen, at(0)), Kind::strokeEllipse);
        ASSERT_EQ(guides.size(), static_cast<std::size_t>(rings));
        const platform::Point c = HoopcastRenderer::center(screen, 42, 0);
        for (std::int64_t i = 0; i < rings; ++i) {
            const auto& guide = guides[static_cast<std::size_t>(i)];
            const double r = 350 * (1 - 0.75 * static_cast<double>(i) / static_cast<double>(rings));
            EXPECT_NEAR(guide.rect.size.width, 2 * r, 1e-9);
            EXPECT_NEAR(guide.rect.midX(), c.x, 1e-9);
            EXPECT_NEAR(guide.lineWidth(), 350.0 / (rings == 3 ? 6 : 14), 1e-9);
            EXPECT_EQ(guide.strokeColor, HoopcastRenderer::ringColor(i).withAlpha(0.13));
        }
        EXPECT_NEAR(guides.back().rect.size.width / 2, rings == 3 ? 175 : 350.0 * 5 / 14, 1e-9);
    }
}

TEST(HoopcastRenderer, RingsRunStaggeredThroughSweepHoldAndFade)
{
    // 240-tick cycle, three rings: 0, 20 and 40 ticks ahead.
    EXPECT_DOUBLE_EQ(HoopcastRenderer::ringPhase(0, 240, 1, 3).phase, 20.0 / 240);
    EXPECT_DOUBLE_EQ(HoopcastRenderer::ringPhase(0, 240, 2, 3).phase, 40.0 / 240);
    const auto atFortyPercent = HoopcastRenderer::ringPhase(96, 240, 0, 3);
    EXPECT_DOUBLE_EQ(atFortyPercent.sweep, 0.875);
    EXPECT_DOUBLE_EQ(atFortyPercent.fade, 1);
    EXPECT_DOUBLE_EQ(HoopcastRenderer::ringPhase(192, 240, 0, 3).sweep, 1);
    EXPECT_NEAR(HoopcastRenderer::ringPhase(216, 240, 0, 3).fade, 0.5, 1e-12);
    EXPECT_EQ(HoopcastRenderer::ringPhase(240, 240, 0, 3).sweep, 0);
}

// At the start of its cycle a ring shows only its guide circle, and the
// count of arcs leaves it out.
TEST(HoopcastRenderer, ArcsAreCountedOnlyWhereTheyShow)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, screen, at(0));
    EXPECT_EQ(renderer->arcsDrawn(), 2);
    EXPECT_EQ(operationsOf(operations, Kind::linearGradient).size(), 2u);
    (void)recordFrame(*renderer, screen, at(100));
    EXPECT_EQ(renderer->arcsDrawn(), 3);
    // Without a current context nothing is drawn and nothing counted.
    platform::CurrentGraphicsContext none(nullptr);
    renderer->render(screen, at(100));
    EXPECT_EQ(renderer->arcsDrawn(), 0);
}

// Each arc is its ring's colour from half its opacity to full, laid across
// the whole rectangle at 45 degrees, inside the arc's round-capped stroke.
TEST(HoopcastRenderer, ArcsAreGradientsClippedToTheStroke)
{
    auto renderer = makeRenderer();
    const auto operations = recordFrame(*renderer, screen, at(216));
    const auto gradients = operationsOf(operations, Kind::linearGradient);
    ASSERT_EQ(gradients.size(), 3u);
    const auto axis = HVEffectGradients::across(screen, 45);
    ASSERT_EQ(gradients[0].points.size(), 2u);
    EXPECT_EQ(gradients[0].points[0], axis.start);
    EXPECT_EQ(gradients[0].points[1], axis.end);
    const double fade = HoopcastRenderer::ringPhase(216, 240, 0, 3).fade;
    const auto k = HoopcastRenderer::ringColor(0);
    EXPECT_EQ(gradients[0].gradient, platform::Gradient(k.withAlpha(0.5 * fade), k.withAlpha(fade)));
    const auto clips = operationsOf(operations, Kind::clip);
    ASSERT_EQ(clips.size(), 3u);
    const platform::Point c = HoopcastRenderer::center(screen, 42, 216);
    EXPECT_EQ(clips[0].path, HoopcastRenderer::arcOutline(c, 350, 350.0 / 6, 1));
}

// The outline covers what a round-capped stroke of the arc covers: the band
// around the swept part of the circle and a half disc beyond each end.
TEST(HoopcastRenderer, ArcOutlineIsTheRoundCappedStroke)
{
    const platform::Point c { 0, 0 };
    const auto quarter = HoopcastRenderer::arcOutline(c, 100, 20, 0.25);
    EXPECT_TRUE(quarter.contains({ 0, 100 }));
    EXPECT_TRUE(quarter.contains({ 70.7, 70.7 }));
    EXPECT_TRUE(quarter.contains({ 100, 0 }));
    EXPECT_TRUE(quarter.contains({ -9, 100 }));    // start cap, behind the top
    EXPECT_TRUE(quarter.contains({ 100, -9 }));    // end cap, past the right
    EXPECT_FALSE(quarter.contains({ -11, 100 }));
    EXPECT_FALSE(quarter.contains({ 100, -11 }));
    EXPECT_FALSE(quarter.contains({ -70.7, -70.7 }));
    EXPECT_FALSE(quarter.contains({ 0, 0 }));
    EXPECT_FALSE(quarter.contains({ 0, 111 }));
    const auto full = HoopcastRenderer::arcOutline(c, 100, 20, 1);
    for (double angle = 0; angle < 6.28; angle += 0.1) {
        EXPECT_TRUE(full.contains({ 100 * std::cos(angle), 100 * std::sin(angle) })) << angle;
        EXPECT_FALSE(full.contains({ 85 * std::cos(angle), 85 * std::sin(angle) })) << angle;
    }
}

TEST(HoopcastRenderer, PictureFollowsTheSixtyHertzClockAndDrift)
{
    auto slow = makeRenderer({ { "HoopcastFrameRate", 10 } });
    auto fast = makeRenderer({ { "HoopcastFrameRate", 60 } });
    EXPECT_EQ(recordFrame(*slow, screen, { 5, 10, 7 }).size(), recordFrame(*fast, screen, { 30, 60, 7 }).size());
    EXPECT_EQ(framePixels(*slow, { 5, 10, 7 }), framePixels(*fast, { 30, 60, 7 }));
    for (std::uint64_t tick = 0; tick < 7200; tick += 450) {
        const platform::Point c = HoopcastRenderer::center(screen, 42, tick);
        EXPECT_LE(std::fabs(c.x - 800), 96 + 1e-9);
        EXPECT_LE(std::fabs(c.y - 500), 60 + 1e-9);
    }
    EXPECT_EQ(HoopcastRenderer::center(screen, 42, 7200), HoopcastRenderer::center(screen, 42, 0));
}

TEST(HoopcastRenderer, RectanglesThatCannotBeDrawnDrawNothingAndHugeOnesStayBounded)
{
    auto renderer = makeRenderer();
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 0, 0 }, at(100)).empty());
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, std::numeric_limits<double>::infinity(), 5 }, at(100)).empty());
    EXPECT_EQ(renderer->arcsDrawn(), 0);
    renderHugeRectangles(*renderer, at(100));
    EXPECT_EQ(renderer->arcsDrawn(), 3);
}

TEST(HoopcastRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto make = [] { return std::static_pointer_cast<HVSaverRenderer>(makeRenderer({ { "HoopcastCount", 7 } })); };
    EXPECT_TRUE(drawsTheSameInAnyOrder(make, { at(4321, 9), at(4322, 9), at(0, 9), at(99, 1) }));
}

// The frame drawn the plain way: every guide circle stroked and every arc's
// gradient painted through the clip of its outline, by the drawing system.
std::vector<std::uint8_t> hoopcastPlainPixels(std::int64_t count, const HVFrame& frame, platform::Size size, double scale)
{
    return drawnPixels(
        [&](platform::GraphicsContext& context, platform::Rect rect) {
            const std::uint64_t cycle = 240;
            const platform::Point c = HoopcastRenderer::center(rect, frame.seed, frame.index);
            const double outer = 0.35 * std::min(rect.width(), rect.height());
            const double width = std::min(0.5 / static_cast<double>(count), 0.19) * outer;
            for (std::int64_t i = 0; i < count; ++i) {
                const double r = outer * (1 - 0.75 * static_cast<double>(i) / static_cast<double>(count));
                const auto phase = HoopcastRenderer::ringPhase(frame.index, cycle, i, count);
                const platform::Color k = HoopcastRenderer::ringColor(i);
                platform::StrokeStyle style;
                style.lineWidth = width;
                context.setStrokeStyle(style);
                context.setStrokeColor(k.withAlpha(0.13));
                context.strokeEllipse({ { c.x - r, c.y - r }, { 2 * r, 2 * r } });
                if (!(phase.sweep > 0 && phase.fade > 0))
                    continue;
                platform::GraphicsStateSaver clipped(context);
                context.clipToPath(HoopcastRenderer::arcOutline(c, r, width, phase.sweep));
                HVEffectGradients::fillAcross(context, platform::Gradient(k.withAlpha(0.5 * phase.fade), k.withAlpha(phase.fade)), rect, 45);
            }
        },
        size, scale);
}

// Painted straight into the pixels, the rings differ from the plain drawing
// only in how their edges' pixels are shared (the area a straight edge at
// the pixel's distance would cut off) and in rounding: across sweeps, a
// fade, a full ring, 3 to 7 rings and two pixel densities, no channel
// differs by more than 32 levels, the lit pixels by 2 on average, and at
// most a fifth of them (their edges) by more than 2.
TEST(HoopcastRenderer, RingsPaintedIntoPixelsLookLikeTheDrawnRings)
{
    struct Case {
        std::int64_t count;
        std::uint64_t tick;
        double scale;
    };
    const Case cases[] = { { 3, 0, 1 }, { 3, 37, 1 }, { 3, 100, 1 }, { 3, 205, 1 }, { 7, 61, 1 }, { 7, 150, 1 }, { 3, 77, 2 }, { 5, 230, 2 } };
    const platform::Size size { 480, 300 };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " rings, tick " << c.tick << ", scale " << c.scale);
        auto renderer = makeRenderer({ { "HoopcastCount", c.count } });
        const auto painted = framePixels(*renderer, at(c.tick), size, c.scale);
        const auto plain = hoopcastPlainPixels(c.count, at(c.tick), size, c.scale);
        ASSERT_EQ(painted.size(), plain.size());
        int largest = 0;
        std::int64_t total = 0, apart = 0, lit = 0;
        for (std::size_t i = 0; i < painted.size(); i += 4) {
            int most = 0;
            for (std::size_t k = 0; k < 3; ++k)
                most = std::max(most, std::abs(int(painted[i + k]) - int(plain[i + k])));
            largest = std::max(largest, most);
            total += most;
            apart += most > 2;
            lit += plain[i] + plain[i + 1] + plain[i + 2] > 0;
        }
        ASSERT_GT(lit, 10000);
        EXPECT_LE(largest, 32);
        EXPECT_LE(double(total) / double(lit), 2.0);
        EXPECT_LE(apart * 5, lit);
    }
}

// A frame bitmap kept from frame to frame, as a window's is: every pixel a
// frame changes lies in what it reports as changed, and that is the rows'
// spans under the rings, not the box around the outer ring (whose corners
// and middle stay black), for a few rings and for many.
TEST(HoopcastRenderer, AFrameReportsTheRingsRowsAsChangedNotTheirBox)
{
    for (const std::int64_t count : { 3, 7 }) {
        SCOPED_TRACE(count);
        auto renderer = makeRenderer({ { "HoopcastCount", count } });
        auto bitmap = platform::BitmapContext::make(900, 600);
        platform::CurrentGraphicsContext current(bitmap.get());
        renderer->render(bitmap->bounds(), at(99));
        for (const std::uint64_t tick : { 100u, 101u, 400u }) {
            SCOPED_TRACE(tick);
            const DrawnChange change = drawnChange(*bitmap, [&] { renderer->render(bitmap->bounds(), at(tick)); });
            EXPECT_GT(change.changedPixels, 1000);
            EXPECT_EQ(change.outsideDamage, 0);
            EXPECT_TRUE(bitmap->unpremultipliedRGBA() == framePixels(*makeRenderer({ { "HoopcastCount", count } }), at(tick), { 900, 600 }));
            // The outer ring's box (0.35 of the shorter side and half a
            // ring's width beyond), once where the last frame's rings are
            // cleared and once where the new ones are laid.
            const double reach = 0.35 * 600 * (1 + std::min(0.5 / double(count), 0.19) / 2);
            EXPECT_LT(double(change.damageArea), 0.9 * 2 * (2 * reach) * (2 * reach)) << change.damageArea;
        }
    }
}

TEST(HoopcastSaver, IsInstalledWithItsLauncher)
{
    expectInstalledSaver("Hoopcast");
}

} // namespace
} // namespace hv::HoopcastTests
