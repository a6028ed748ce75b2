/*
 * Checks a fan of beams in its two looks: the classic one, whose rays BeamfanRenderer works out
 * from a frame, and the rainbow one, which RainbowBeamfan works out from a time in seconds. In
 * both, rays follow from rectangle, moment, seed and settings, so many tests compare lists of rays
 * without drawing. The others make a recording context or a bitmap current, render into it and
 * read back the operations or pixels. A frame is written as index, frames per second and seed.
 */
#include "Beamfan/BeamfanRenderer.h"
#include "Beamfan/RainbowBeamfan.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace hv::BeamfanRendererTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

// A beam count of 0 leaves the number to the seed; the settings not named here keep their
// defaults.
BeamfanSettings classic(std::int64_t beams = 0)
{
    BeamfanSettings settings;
    settings.appearance = BeamfanAppearance::classic;
    settings.beamCount = beams;
    return settings;
}

TEST(BeamfanRenderer, FrameRateIsClamped)
{
    // The stored rate is held between 10 and 100.
    BeamfanSettings settings;
    settings.frameRate = 500;
    EXPECT_EQ(BeamfanRenderer(settings).framesPerSecond(), 100);
    settings.frameRate = 3;
    EXPECT_EQ(BeamfanRenderer(settings).framesPerSecond(), 10);
}

TEST(BeamfanRenderer, ClassicModelCheckValues)
{
    // Seed 0 in cycle 0: mix(0) is 0, so a random count gives one beam.
    const platform::Rect rect { 0, 0, 800, 800 };
    BeamfanRenderer random(classic(0));
    const auto one = random.rays(rect, { 100, 75, 0 });
    std::set<std::int64_t> beams;
    for (const auto& ray : one)
        beams.insert(ray.beam);
    EXPECT_EQ(beams, (std::set<std::int64_t> { 0 }));
    // Beam 0: start 0.761537, speed 4 (scale 1 at 800 points), trail 34, hue 0.4475.
    ASSERT_EQ(one.size(), 34u);
    EXPECT_DOUBLE_EQ(one.front().hue, 0.4475);
    // A beam's samples are listed oldest first: strength goes from 1/34 at the front to 1 at the
    // newest, at the back.
    EXPECT_DOUBLE_EQ(one.back().strength, 1);
    EXPECT_DOUBLE_EQ(one.front().strength, 1.0 / 34);
    // The newest sample lies at 101 · 4 + 0.761537 · 3200 = 2840.9184 round the
    // perimeter: on the left edge, 440.9184 down from the top.
    EXPECT_NEAR(one.back().endpoint.x, 0, 1e-9);
    // The perimeter of 3200 is walked along the bottom, up the right edge, back along the top and
    // down the left edge, which starts at 2400. 2840.9184 − 2400 = 440.9184 down from the top, and
    // 800 − 440.9184 = 359.0816. Frame 100 counts as 101 steps.
    EXPECT_NEAR(one.back().endpoint.y, 359.0816, 1e-6);

    BeamfanRenderer two(classic(2));
    const auto both = two.rays(rect, { 100, 75, 0 });
    std::vector<BeamfanRenderer::Ray> second;
    // The rays of all beams come in one list, so the second beam, number 1, is picked out before
    // its trail is counted.
    for (const auto& ray : both)
        if (ray.beam == 1)
            second.push_back(ray);
    ASSERT_EQ(second.size(), 21u);
    EXPECT_DOUBLE_EQ(second.front().hue, 0.4024);
    // 101 · −10 + 0.737428 · 3200 = 1349.7696: on the right edge, 549.7696 up.
    EXPECT_NEAR(second.back().endpoint.x, 800, 1e-9);
    // A negative speed walks the perimeter the other way. The right edge starts at 800, so
    // 1349.7696 lies 549.7696 above its lower end.
    EXPECT_NEAR(second.back().endpoint.y, 549.7696, 1e-6);
}

TEST(BeamfanRenderer, StepsCyclesAndCaptureRates)
{
    const platform::Rect rect { 0, 0, 640, 480 };
    BeamfanRenderer renderer(classic(5));
    // Frame 0: one sample per beam at full strength.
    const auto first = renderer.rays(rect, { 0, 75, 9 });
    ASSERT_EQ(first.size(), 5u);
    for (const auto& ray : first)
        EXPECT_EQ(ray.strength, 1);
    // Frames 399 and 400 lie in cycles 0 and 1.
    EXPECT_GT(renderer.rays(rect, { 399, 75, 9 }).size(), 5u);
    // A cycle lasts 400 frames. Its first frame has no past, so the trails start again with one
    // sample for each of the five beams, and the new cycle draws other hues.
    EXPECT_EQ(renderer.rays(rect, { 400, 75, 9 }).size(), 5u);
    EXPECT_NE(renderer.rays(rect, { 400, 75, 9 }).front().hue, first.front().hue);
    // A capture of frame 2 at rate 30 with a 60 fps setting draws step 4.
    BeamfanSettings sixty = classic(5);
    sixty.frameRate = 60;
    BeamfanRenderer fast(sixty);
    // Frame 2 at rate 30 and frame 4 at rate 60 are the same moment, 1/15 second. The frame's own
    // rate sets the time, the setting the number of steps in a second.
    EXPECT_EQ(fast.rays(rect, { 2, 30, 9 }), fast.rays(rect, { 4, 60, 9 }));
    // Random counts stay within 1…20 and change only between cycles.
    BeamfanRenderer random(classic(0));
    // Frames 50 and 399 both lie in cycle 0, so for each seed they must show the same set of
    // beams.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        std::set<std::int64_t> early, late;
        for (const auto& ray : random.rays(rect, { 50, 75, seed }))
            early.insert(ray.beam);
        for (const auto& ray : random.rays(rect, { 399, 75, seed }))
            late.insert(ray.beam);
        EXPECT_GE(early.size(), 1u);
        EXPECT_LE(early.size(), 20u);
        EXPECT_EQ(early, late);
    }
}

TEST(BeamfanRenderer, UnusableInputsLeaveOnlyTheBlackFill)
{
    BeamfanRenderer renderer(classic(3));
    const double inf = std::numeric_limits<double>::infinity();
    // In turn: a width of zero, an infinite origin, a rate of 0, a rate of 241, and sides that are
    // finite while their perimeter of 4e308 is beyond a double.
    EXPECT_TRUE(renderer.rays({ 0, 0, 0, 100 }, { 5, 75, 1 }).empty());
    EXPECT_TRUE(renderer.rays({ inf, 0, 100, 100 }, { 5, 75, 1 }).empty());
    EXPECT_TRUE(renderer.rays({ 0, 0, 100, 100 }, { 5, 0, 1 }).empty());
    EXPECT_TRUE(renderer.rays({ 0, 0, 100, 100 }, { 5, 241, 1 }).empty());
    EXPECT_TRUE(renderer.rays({ 0, 0, 1e308, 1e308 }, { 5, 75, 1 }).empty());
    platform::RecordingGraphicsContext context({ 100, 100 });
    platform::CurrentGraphicsContext current(&context);
    renderer.render({ 0, 0, 0, 100 }, { 5, 75, 1 });
    // With no rays, render still fills the rectangle once, so an earlier picture does not stay on
    // screen.
    ASSERT_EQ(context.operations().size(), 1u);
    EXPECT_EQ(context.operations()[0].kind, Kind::fillRect);
}

TEST(BeamfanRenderer, ClassicLineWidthsGlowAndCrispStyle)
{
    const platform::Rect rect { 0, 0, 1600, 1000 };
    BeamfanRenderer soft(classic(1));
    platform::RecordingGraphicsContext context(rect.size);
    {
        // The context is current only inside these braces; the crisp drawing below makes its own
        // current in the same way.
        platform::CurrentGraphicsContext current(&context);
        soft.render(rect, { 10, 75, 3 });
    }
    std::set<double> widths;
    for (const auto& operation : context.operations())
        if (operation.kind == Kind::strokePath)
            widths.insert(std::round(operation.lineWidth() * 10000) / 10000);
    EXPECT_EQ(widths, (std::set<double> { 1.4286, 5.7143 }));

    BeamfanSettings crispSettings = classic(1);
    crispSettings.classicStyle = true;
    BeamfanRenderer crisp(crispSettings);
    platform::RecordingGraphicsContext crispContext(rect.size);
    {
        platform::CurrentGraphicsContext current(&crispContext);
        crisp.render(rect, { 10, 75, 3 });
    }
    for (const auto& operation : crispContext.operations()) {
        if (operation.kind != Kind::strokePath)
            continue;
        // The crisp style does not scale its lines with the rectangle: they stay one wide,
        // hard-edged and opaque even at 1600 × 1000, where the soft ones are wider.
        EXPECT_EQ(operation.lineWidth(), 1);
        EXPECT_FALSE(operation.antialias);
        EXPECT_EQ(operation.strokeColor.alpha(), 1);
    }
}

// Drawn into a bitmap, the antialiased classic beams go through the raster
// layer: against stroking each beam and glow as a path (the previous
// drawing) the picture keeps its light and hardly a pixel moves far. The
// crisp style is still stroked as paths.
TEST(BeamfanRenderer, ClassicPictureMatchesStrokingEachBeamAsAPath)
{
    struct Case {
        std::int64_t beams;
        bool crisp;
        std::uint64_t index;
    };
    // Many beams late in a cycle, few beams earlier in it, and the crisp style. The last case
    // holds the path drawing to the same limits as the raster layer.
    for (const Case c : { Case { 20, false, 380 }, Case { 3, false, 95 }, Case { 20, true, 380 } }) {
        BeamfanSettings settings = classic(c.beams);
        settings.classicStyle = c.crisp;
        BeamfanRenderer renderer(settings);
        // Measured: about 1 % more light, no far pixels.
        const auto difference = effects::test::differenceFromPlainDrawing(renderer, { c.index, 75, 7 }, { 640, 400 });
        EXPECT_NEAR(difference.lightRatio, 1.0, 0.02) << c.beams << c.crisp;
        EXPECT_LE(difference.farPixels, 4) << c.beams << c.crisp;
    }
}

TEST(BeamfanRenderer, RainbowTimeFollowsTheSpeed)
{
    BeamfanSettings settings;
    settings.rainbowSpeed = 150;
    // Frame 300 at rate 60 is 5 seconds, times 150 / 100 gives 7.5. The largest index at rate 1
    // would be far beyond 1e9 and is held there.
    EXPECT_DOUBLE_EQ(BeamfanRenderer(settings).rainbowTime({ 300, 60, 0 }), 7.5);
    EXPECT_EQ(BeamfanRenderer(settings).rainbowTime({ std::numeric_limits<std::uint64_t>::max(), 1, 0 }), 1e9);
}

TEST(RainbowBeamfan, RandomCheckValues)
{
    // These values pin the generator down: a change to its mixing would change the picture that a
    // seed gives.
    EXPECT_DOUBLE_EQ(RainbowBeamfan::random(0, 0, 0), 0.17601256256594233);
    EXPECT_DOUBLE_EQ(RainbowBeamfan::random(1, 2, 3), 0.6454299425354995);
    EXPECT_NE(RainbowBeamfan::random(5, 0, 0), RainbowBeamfan::random(5, 1, 0));
}

TEST(RainbowBeamfan, RefusesUnusableTimesAndRectangles)
{
    const RainbowBeamfanTuning t;
    const double inf = std::numeric_limits<double>::infinity();
    const platform::Rect good { 0, 0, 800, 600 };
    EXPECT_FALSE(RainbowBeamfan::rays(good, 10, 1, t, false).empty());
    // Negative zero compares equal to zero, so it counts as a valid start while −1 is refused.
    EXPECT_FALSE(RainbowBeamfan::rays(good, -0.0, 1, t, false).empty());
    EXPECT_TRUE(RainbowBeamfan::rays(good, -1, 1, t, false).empty());
    // Above the 1e9 at which rainbowTime stops, so the renderer's own times do not run into this
    // refusal.
    EXPECT_TRUE(RainbowBeamfan::rays(good, 1.5e9, 1, t, false).empty());
    EXPECT_TRUE(RainbowBeamfan::rays(good, std::nan(""), 1, t, false).empty());
    EXPECT_TRUE(RainbowBeamfan::rays({ inf, 0, 800, 600 }, 10, 1, t, false).empty());
    // One point more than 100000 is already refused, although the number itself is finite.
    EXPECT_TRUE(RainbowBeamfan::rays({ 0, 0, 100001, 600 }, 10, 1, t, false).empty());
    // draw still clips and fills black.
    platform::RecordingGraphicsContext context({ 100, 100 });
    platform::CurrentGraphicsContext current(&context);
    RainbowBeamfan::draw({ 0, 0, 100001, 600 }, 10, 1, t, false);
    std::size_t fills = 0;
    // The comparison adds 1 for each filled rectangle and 0 for other operations, so the clip does
    // not disturb the count.
    for (const auto& operation : context.operations())
        fills += operation.kind == Kind::fillRect;
    EXPECT_EQ(fills, 1u);
}

TEST(RainbowBeamfan, SamplesChannelsAndTheSpectrumRay)
{
    const platform::Rect rect { 0, 0, 1920, 1080 };
    auto countPerChannel = [&](const RainbowBeamfanTuning& t, double time, bool reduced) {
        // Counts the samples of each channel at one moment. A channel without rays then has no
        // entry, so the loops below see only those that are shown.
        std::map<std::int64_t, std::size_t> counts;
        for (const auto& ray : RainbowBeamfan::rays(rect, time, 11, t, reduced))
            ++counts[ray.channel];
        return counts;
    };
    RainbowBeamfanTuning t;
    // The longest trail over three moments, since a channel may show fewer samples at one of them.
    std::size_t most = 0;
    for (double time : { 40.0, 80.0, 160.0 })
        for (const auto& [channel, count] : countPerChannel(t, time, false)) {
            EXPECT_LE(channel, 7);
            most = std::max(most, count);
        }
    EXPECT_EQ(most, 61u); // the production trail
    // Without a trail each shown channel keeps its newest sample.
    t.trail = 0;
    for (const auto& [channel, count] : countPerChannel(t, 80, false))
        EXPECT_EQ(count, 1u);
    // At time 0 only the newest sample of each channel exists.
    for (const auto& [channel, count] : countPerChannel(RainbowBeamfanTuning(), 0, false))
        EXPECT_EQ(count, 1u);
    RainbowBeamfanTuning noSpectrum;
    // The spectrum ray is channel 7. Switched off, it must be missing at each of these times,
    // while the others keep their numbers below 7.
    noSpectrum.spectrum = false;
    for (double time : { 3.0, 20.0, 50.0 })
        for (const auto& [channel, count] : countPerChannel(noSpectrum, time, false))
            EXPECT_LT(channel, 7);
}

TEST(RainbowBeamfan, ReducedMotionKeepsRaysStillAtTheCentre)
{
    const platform::Rect rect { 0, 0, 1000, 800 };
    const RainbowBeamfanTuning t;
    const auto now = RainbowBeamfan::rays(rect, 30, 4, t, true);
    ASSERT_FALSE(now.empty());
    std::set<std::int64_t> channels;
    for (const auto& ray : now) {
        // The insertion fails for a channel already seen, so this allows one ray a channel:
        // reduced motion draws no trail.
        EXPECT_TRUE(channels.insert(ray.channel).second);
        EXPECT_EQ(ray.source, (platform::Point { 500, 400 }));
        const double angle = std::atan2(ray.end.y - 400, ray.end.x - 500);
        // The direction comes from the seed and the channel alone. Time has no part in it, which
        // is what keeps the ray still.
        const double expected = RainbowBeamfan::tau * RainbowBeamfan::random(4, static_cast<std::uint64_t>(ray.channel), 6);
        // atan2 answers between −π and π, the expected angle runs from 0 to a full turn. The
        // remainder takes whole turns out of the difference: −0.2832 against 6 gives about
        // −6.2832, which becomes 0.
        EXPECT_NEAR(std::remainder(angle - expected, RainbowBeamfan::tau), 0, 1e-9);
    }
    EXPECT_EQ(RainbowBeamfan::rays(rect, 30, 4, t, true), now);
}

TEST(RainbowBeamfan, AZeroLengthRayHasNoWedge)
{
    RainbowBeamfanRay ray;
    ray.source = ray.end = { 3, 4 };
    ray.width = 2;
    // Without length there is no direction to set the far edge across, so the result is empty
    // instead of points that are not numbers.
    EXPECT_TRUE(ray.wedge().empty());
    ray.end = { 13, 4 };
    // The wedge is a triangle: its tip at the source, the other two corners 3 above and 3 below
    // the end of a ray that runs level.
    EXPECT_EQ(ray.wedge(3), (std::vector<platform::Point> { { 3, 4 }, { 13, 7 }, { 13, 1 } }));
}

TEST(BeamfanRenderer, SameFrameSamePixelsInBothLooks)
{
    for (BeamfanAppearance look : { BeamfanAppearance::classic, BeamfanAppearance::rainbow }) {
        BeamfanSettings settings;
        settings.appearance = look;
        auto pixels = [&](std::uint64_t index) {
            // Each call has a renderer and a bitmap of its own, so equal pixels cannot come from a
            // picture that was kept.
            BeamfanRenderer renderer(settings);
            auto bitmap = platform::BitmapContext::make(160, 120);
            platform::CurrentGraphicsContext current(bitmap.get());
            renderer.render(bitmap->bounds(), { index, 75, 21 });
            return bitmap->unpremultipliedRGBA();
        };
        const auto a = pixels(900);
        (void)pixels(30);
        // Frame 30 was drawn in between, so state shared between renderers would show here. Frame
        // 901 must differ, or a picture that stands still would pass as well.
        EXPECT_EQ(pixels(900), a);
        EXPECT_NE(pixels(901), a);
    }
}

} // namespace
} // namespace hv::BeamfanRendererTests
