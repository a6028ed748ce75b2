/*
 * Checks the Tunnelrush effect's settings, drawing and timing, in its soft and its classic style.
 * Renderers come from one factory without a bundle, and their frames are examined either as
 * recorded operations, where counts and geometry can be measured, or as pixels, where whole
 * pictures are compared. The geometry checks work backwards: they take a point's phase from its
 * grey level and derive the expected position, size and streak from it. They rely on a fixed seed
 * and on points being drawn in the same order.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Tunnelrush/TunnelrushConfiguration.h"
#include "Tunnelrush/TunnelrushRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>

namespace hv::TunnelrushTests {
namespace {

using namespace effects::test;
using Kind = platform::RecordedOperation::Kind;

// Inheriting the base constructor publicly would let callers skip the effect's own make function;
// this stops the build if that becomes possible.
static_assert(!std::is_constructible_v<TunnelrushRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

// The null bundle suffices because these renderers are made without a sheet or other resource.
// Each call returns a new renderer.
std::shared_ptr<TunnelrushRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return TunnelrushRenderer::make(nullptr, storedNumbers(std::move(stored)));
}

// A frame at the default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

TEST(TunnelrushSettings, RotationFrameRateAndClassicStyle)
{
    // The offset of -1 stores the three rotation names as -1, 0 and 1, so 0 is a real choice,
    // "None". For the frame rate 0 means missing and gives 35, where limiting to the range would
    // give 10.
    expectControls(tunnelrushControls(), {
        HVControl("TunnelrushWillRotate", "Rotation", HVControl::Kind::choice({ "Clockwise", "None", "Counterclockwise" }), 0, {}, false, -1),
        HVControl("TunnelrushFrameRate", "Frames per second", HVControl::Kind::integer(10, 100), 35, {}, true),
        HVControl("TunnelrushClassicStyle", "Classic pixel stars", HVControl::Kind::toggle(0, 1), 0),
    });
    auto defaults = makeRenderer({ { "TunnelrushFrameRate", 0 } });
    EXPECT_EQ(defaults->framesPerSecond(), 35);
    EXPECT_EQ(defaults->preferences()["TunnelrushWillRotate"], 0);
    EXPECT_EQ(defaults->preferences()["TunnelrushClassicStyle"], 0);
    // The stored direction is used as it is: -1 clockwise, +1 counterclockwise.
    EXPECT_EQ(makeRenderer({ { "TunnelrushWillRotate", -1 } })->preferences()["TunnelrushWillRotate"], -1);
    // Out of range, so 7 is limited to the highest stored value, 1.
    EXPECT_EQ(makeRenderer({ { "TunnelrushWillRotate", 7 } })->preferences()["TunnelrushWillRotate"], 1);
}

TEST(TunnelrushRenderer, OpensEveryFrameOnBlack)
{
    expectFrameOpening(*makeRenderer(), at(77));
    expectFrameOpening(*makeRenderer({ { "TunnelrushClassicStyle", 1 } }), at(77));
}

// Normal style: a soft dot and a streak back toward the centre per point,
// antialiased; classic: one hard-edged square per point. Either way the
// antialiasing change ends with the frame.
TEST(TunnelrushRenderer, EachStyleDrawsTwoHundredPoints)
{
    platform::RecordingGraphicsContext context(wide.size);
    // The render call takes no context; it draws into the current one, so the recorder must be
    // made current first and stay so for both styles.
    platform::CurrentGraphicsContext current(&context);
    makeRenderer()->render(wide, at(400));
    EXPECT_EQ(context.count(Kind::fillEllipse), 200u);
    EXPECT_EQ(context.count(Kind::strokePath), 200u);
    for (const auto& operation : context.operations())
        EXPECT_TRUE(operation.antialias);

    // Drops the soft style's operations, which would otherwise be counted with the classic ones.
    context.clear();
    makeRenderer({ { "TunnelrushClassicStyle", 1 } })->render(wide, at(400));
    // One background fill and 200 squares. The loop below starts at 1 to skip the background.
    EXPECT_EQ(context.count(Kind::fillRect), 201u);
    EXPECT_EQ(context.count(Kind::fillEllipse) + context.count(Kind::strokePath), 0u);
    const auto squares = context.operations(Kind::fillRect);
    for (std::size_t i = 1; i < squares.size(); ++i) {
        EXPECT_FALSE(squares[i].antialias);
        const double side = squares[i].rect.width();
        EXPECT_EQ(side, squares[i].rect.height());
        EXPECT_TRUE(side == 1 || side == 2 || side == 3 || side == 4) << side;
    }
    // Classic style turns antialiasing off for its squares; both the setting and the saved states
    // must be back to where they started once the frame ends.
    EXPECT_TRUE(context.shouldAntialias());
    EXPECT_EQ(context.saveDepth(), 0u);
}

// The grey level tells the phase; the distance from the centre follows it on
// the curve (e^5p - 1) / (e^5 - 1) of the half diagonal, the dot grows with
// it, and the streak points back toward the centre.
TEST(TunnelrushRenderer, PointsSpeedUpBrightenAndGrowTowardTheEdge)
{
    const double reach = std::hypot(1600.0, 1000.0) / 2;
    const auto operations = recordFrame(*makeRenderer(), wide, at(1234));
    const auto dots = operationsOf(operations, Kind::fillEllipse);
    const auto streaks = operationsOf(operations, Kind::strokePath);
    ASSERT_EQ(dots.size(), streaks.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // Inverts grey = 0.25 + 0.75 * phase. A grey of 0.625 gives phase 0.5, and with a reach of
        // about 943.4 the distance is (e^2.5 - 1) / (e^5 - 1) * 943.4, about 71.6: halfway through
        // its phase a point has covered under 8 percent of the way.
        const double phase = (dots[i].fillColor.red() - 0.25) / 0.75;
        ASSERT_GE(phase, -1e-12);
        ASSERT_LT(phase, 1.0);
        const double distance = std::hypot(dots[i].rect.midX() - 800, dots[i].rect.midY() - 500);
        EXPECT_NEAR(distance, (std::exp(5 * phase) - 1) / (std::exp(5.0) - 1) * reach, 1e-6);
        // At phase 0.5 the width is 3 * 0.5 * 1000 / 800 = 1.875. Below a phase of about 0.187 the
        // minimum of 0.7 applies, so points near the centre do not vanish.
        EXPECT_NEAR(dots[i].rect.width(), std::max(3 * phase * 1000 / 800, 0.7), 1e-9);
        EXPECT_NEAR(streaks[i].strokeColor.alpha(), 0.6 * phase, 1e-9);
        EXPECT_NEAR(streaks[i].lineWidth(), dots[i].rect.width() / 2, 1e-12);
        ASSERT_EQ(streaks[i].points.size(), 2u);
        // The first point of the path is the inner end, at 97.5 percent of the dot's distance; for
        // a dot at 71.6 that is about 69.8.
        const platform::Point tail = streaks[i].points[0];
        EXPECT_NEAR(std::hypot(tail.x - 800, tail.y - 500), 0.975 * distance, 1e-6);
    }
    EXPECT_EQ(TunnelrushRenderer::classicSize(0), 1);
    EXPECT_EQ(TunnelrushRenderer::classicSize(0.999), 4);
    EXPECT_EQ(TunnelrushRenderer::softSize(0, wide), 0.7);
}

// Clockwise turns every direction by -0.012 radians per tick, counterclockwise
// by +0.012; the distances stay.
TEST(TunnelrushRenderer, RotationTurnsTheWholeField)
{
    const std::uint64_t tick = 50;
    // The unrotated field uses the same seed and tick, so point i is the same point in both lists
    // and differs by the turn alone.
    const auto still = operationsOf(recordFrame(*makeRenderer(), wide, at(tick)), Kind::fillEllipse);
    for (std::int64_t direction : { -1, 1 }) {
        const auto turned = operationsOf(recordFrame(*makeRenderer({ { "TunnelrushWillRotate", direction } }), wide, at(tick)), Kind::fillEllipse);
        ASSERT_EQ(turned.size(), still.size());
        // Every 17th point is enough, since one angle applies to the whole field; that samples 12
        // of the 200.
        for (std::size_t i = 0; i < still.size(); i += 17) {
            const double dx = still[i].rect.midX() - 800, dy = still[i].rect.midY() - 500;
            // At tick 50 the angle is 0.6 radians, negative for direction -1. The two lines below
            // rotate the offset from the centre (800, 500) by it.
            const double turn = static_cast<double>(direction) * 0.012 * tick;
            EXPECT_NEAR(turned[i].rect.midX() - 800, dx * std::cos(turn) - dy * std::sin(turn), 1e-6);
            EXPECT_NEAR(turned[i].rect.midY() - 500, dx * std::sin(turn) + dy * std::cos(turn), 1e-6);
        }
    }
}

TEST(TunnelrushRenderer, TickStartsOverAfterTenMillion)
{
    auto renderer = makeRenderer();
    // The tick is taken modulo ten million, so 10,000,000 draws what 0 draws. The second check
    // shows that the tick just before still has its own picture, so the restart is not early.
    EXPECT_EQ(framePixels(*renderer, at(10'000'000), { 96, 60 }), framePixels(*renderer, at(0), { 96, 60 }));
    EXPECT_NE(framePixels(*renderer, at(9'999'999), { 96, 60 }), framePixels(*renderer, at(0), { 96, 60 }));
}

TEST(TunnelrushRenderer, FramesAreRepeatableInAnyOrder)
{
    // The list holds the last tick before the restart and a frame with another seed, so state kept
    // from one frame would show in the next.
    expectRepeatableFrames([] { return makeRenderer(); }, { at(0), at(1), at(239), at(240), at(9'999'999), at(3, 8) });
    expectRepeatableFrames([] { return makeRenderer({ { "TunnelrushClassicStyle", 1 }, { "TunnelrushWillRotate", -1 } }); }, { at(0), at(600) });
}

TEST(TunnelrushRenderer, HugeRectanglesDrawEveryPoint)
{
    auto renderer = makeRenderer();
    // The full 200 shows that no point is dropped when coordinates become very large; the classic
    // count of 201 below includes the background.
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*renderer, at(12)), Kind::fillEllipse).size(), 200u);
    auto classic = makeRenderer({ { "TunnelrushClassicStyle", 1 } });
    EXPECT_EQ(operationsOf(expectHugeRectangleDraws(*classic, at(12)), Kind::fillRect).size(), 201u);
}

TEST(TunnelrushSaver, IsInstalledWithItsLauncherAndView)
{
    expectInstalledSaver("Tunnelrush");
}

} // namespace
} // namespace hv::TunnelrushTests
