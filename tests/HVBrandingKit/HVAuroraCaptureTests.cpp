/*
 * Tests the path from a loop time to a finished logo frame. A timeline turns seconds into a loop
 * position and a fade intensity, the configuration adds the colour cycle length and strength, and
 * the frame renderer combines them into a phase angle and an amount that tint the wordmark on the
 * GPU. Plain tests cover the arithmetic and accepted ranges; fixture tests inspect pixels and
 * errors. Two tests provoke failures through static device or fault settings, so the order of
 * setup, call and reset matters there.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraLoopTimeline.h"
#include "Platform/GPU/GPUShaderEffectRenderer.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "tests/HVBrandingKit/AuroraCaptureTestSupport.h"
#include "tests/Platform/ScopedEnvironment.h"
#include "tests/Support/GPUTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include "tests/Support/NonFinite.h"

namespace HVAuroraCaptureTests {

using namespace hv;
using Message = HVAuroraCaptureError;

namespace {

using hv::test::nan;
using hv::test::inf;

// The result is dereferenced without a check, so seconds must be a length that make accepts, 4 to
// 60; the tests here pass 7 and 8.
HVAuroraLoopTimeline loop(int seconds)
{
    return *HVAuroraLoopTimeline::make(seconds);
}

TEST(HVAuroraLoopTimeline, LoopLengthsFrom4To60Seconds)
{
    // Both limits are tested from either side, and the 64-bit column can hold a length far beyond
    // a 32-bit int.
    const struct {
        std::int64_t seconds;
        bool accepted;
    } table[] = { { 3, false }, { 4, true }, { 7, true }, { 60, true }, { 61, false }, { -4, false }, { 0, false }, { std::int64_t(1) << 40, false } };
    for (const auto& row : table) {
        SCOPED_TRACE(row.seconds);
        auto made = HVAuroraLoopTimeline::make(row.seconds);
        ASSERT_EQ(bool(made), row.accepted);
        if (made) {
            EXPECT_EQ(made->seconds(), row.seconds);
        } else {
            EXPECT_EQ(made.error().description, Message::loopOutOfRange);
            EXPECT_TRUE(HVAuroraCaptureError::isCaptureError(made.error()));
        }
    }
    EXPECT_EQ(loop(7).middleSeconds(), 4);
}

TEST(HVAuroraLoopTimeline, HoldsFadesAndTheMiddleOfASevenSecondLoop)
{
    const auto timeline = loop(7);
    // The loop holds at zero until 0.75, rises until 1.5, stays full until 5.5, falls until 6.25
    // and holds again to the end. At 1.125 the rise is (1.125 − 0.75) / 0.75 = 0.5 of the way.
    // Times past the end wrap, so 8.125 acts as 1.125, but a negative or non-finite time gives
    // position 0: −1 is not taken as 6.
    const struct {
        double t, position, intensity;
    } table[] = {
        { 0, 0, 0 }, { 0.5, 0.5, 0 }, { 0.75, 0.75, 0 }, { 1.125, 1.125, 0.5 }, { 1.5, 1.5, 1 }, { 3.5, 3.5, 1 }, { 5.5, 5.5, 1 },
        { 5.875, 5.875, 0.5 }, { 6.25, 6.25, 0 }, { 6.5, 6.5, 0 },
        { 7.5, 0.5, 0 }, { 8.125, 1.125, 0.5 }, // the next loop
        { -1, 0, 0 }, { inf, 0, 0 }, { -inf, 0, 0 }, { nan, 0, 0 },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.t);
        EXPECT_DOUBLE_EQ(timeline.position(row.t), row.position);
        EXPECT_DOUBLE_EQ(timeline.intensity(row.t), row.intensity);
    }
    // Smooth: the fade rises monotonically.
    for (double t = 0.75; t < 1.5; t += 0.05)
        EXPECT_LE(timeline.intensity(t), timeline.intensity(t + 0.05)) << t;
}

TEST(HVAuroraCaptureConfiguration, RangesAreCheckedNotLimited)
{
    // Cycle length runs from 3 to 37 seconds and colour from 0 to 100 percent, limits included.
    // NaN needs its own rows because it compares false with both limits, so a check written as
    // "too small or too large" would let it through. Negative zero equals zero and is accepted.
    const struct {
        double cycle, color;
        bool accepted;
    } table[] = {
        { 2.9, 50, false }, { 37, 100, true }, { 3, 0, true }, { 7, -1, false }, { 7, 100.5, false }, { 37.0001, 50, false },
        { nan, 50, false }, { inf, 50, false }, { 7, nan, false }, { 7, inf, false }, { 12.5, 33.3, true }, { 7, -0.0, true },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::to_string(row.cycle) + " s, " + std::to_string(row.color) + " %");
        auto made = HVAuroraCaptureConfiguration::make(row.cycle, row.color);
        ASSERT_EQ(bool(made), row.accepted);
        if (made) {
            EXPECT_EQ(made->cycleSeconds(), row.cycle);
            EXPECT_EQ(made->colorPercent(), row.color);
        } else {
            EXPECT_EQ(made.error().description, Message::configurationOutOfRange);
        }
    }
    const auto standard = HVAuroraCaptureConfiguration::standard();
    EXPECT_EQ(standard.cycleSeconds(), 7);
    EXPECT_EQ(standard.colorPercent(), 85);
}

TEST(HVAuroraFrameRenderer, PhaseAndAmountFollowTheLoop)
{
    const auto standard = HVAuroraCaptureConfiguration::standard();
    const auto timeline = loop(7);
    // Colour time starts when the first hold ends, at 0.75, and stays at 0 before that, so 0.5
    // does not give a negative angle. The amount is the fade intensity times the colour strength:
    // at 1.125 that is 0.5 × 0.85 = 0.425. A NaN time acts as the start of the loop.
    const struct {
        double t, phase, amount;
    } table[] = {
        { 4.25, std::numbers::pi, 0.85 },                 // ((4.25 − 0.75) mod 7) / 7 × 2π
        { 0.5, 0, 0 },                                    // the hold: no colour time yet
        { 1.125, 0.375 / 7 * 2 * std::numbers::pi, 0.425 }, // half way up the fade
        { 7.75, 0, 0 },                                   // the next loop starts again
        { nan, 0, 0 },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(HVAuroraFrameRenderer::phaseAngle(row.t, timeline, standard), row.phase, 1e-12);
        EXPECT_NEAR(HVAuroraFrameRenderer::amount(row.t, timeline, standard), row.amount, 1e-12);
    }
    // The colour cycle runs on through the loop in cycles of its own length.
    const auto slow = *HVAuroraCaptureConfiguration::make(4, 100);
    // The cycle is 4 seconds in an 8 second loop: 5.75 − 0.75 = 5, and 5 mod 4 = 1, a quarter of a
    // cycle. With cycle and loop both 7, as above, this remainder would not show.
    EXPECT_NEAR(HVAuroraFrameRenderer::phaseAngle(5.75, loop(8), slow), 2 * std::numbers::pi * 0.25, 1e-12);
}

class AuroraCapture : public GPUTest {
protected:
    platform::testing::TemporaryDirectory folder;
};

TEST_F(AuroraCapture, RefusedInputsAndTheirMessages)
{
    const auto built = auroratest::builtResources();
    const auto tall = auroratest::writeArtwork(folder / "tall.png", 100, 200);
    const auto wide = auroratest::writeArtwork(folder / "wide.png", 1000, 1);
    // Small as a file, but wider than any artwork is read.
    const auto overCap = auroratest::writeArtwork(folder / "over-cap.png", HVAuroraFrameRenderer::maximumArtworkSide + 1, 2);
    // A file that declares a 60000 × 60000 picture in its header alone.
    std::vector<std::uint8_t> huge { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    const std::uint8_t ihdr[] = { 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 6, 0, 0, 0 };
    huge.insert(huge.end(), std::begin(ihdr), std::end(ihdr));
    huge.insert(huge.end(), { 0, 0, 0, 0 }); // the CRC is never reached
    // The file is 33 bytes long, yet the declared picture at four bytes a pixel would take 14.4
    // billion bytes once decoded, which is why a refusal based on the header matters.
    platform::testing::writeFile(folder / "huge.png", auroratest::bytesAsText(huge));
    const auto noKernel = auroratest::writeLibraryWithout(folder / "no-kernel.metallib", "hvAuroraCapture");
    const auto noGlass = auroratest::writeLibraryWithout(folder / "no-glass.metallib", "hvRainbowAuroraGlass");
    platform::testing::writeFile(folder / "damaged.metallib", "HVSL");
    const std::string nowhere = (folder / "nowhere.png").string();

    // Width, a missing file and an oversized artwork share one message; the height, kernel and
    // glass function rows have their own. From the third row on, just one input is wrong at a
    // time, so the message can be traced to it.
    const struct {
        const char* what;
        std::int64_t width;
        HVAuroraCaptureResources resources;
        std::string message;
    } table[] = {
        { "width 0, before any file is read", 0, { nowhere, nowhere }, Message::wordmarkUnreadable },
        { "width 1441", 1441, { nowhere, nowhere }, Message::wordmarkUnreadable },
        { "no artwork", 100, { nowhere, built.libraryURL }, Message::wordmarkUnreadable },
        { "an artwork over the cap", 100, { overCap.string(), built.libraryURL }, Message::wordmarkUnreadable },
        { "an artwork declaring too many pixels", 100, { (folder / "huge.png").string(), built.libraryURL }, Message::wordmarkUnreadable },
        { "twice as high as wide at width 1000", 1000, { tall.string(), built.libraryURL }, Message::aspectTooTall },
        { "no kernel", 100, { built.iceURL, noKernel.string() }, Message::kernelMissing },
        { "no glass function", 100, { built.iceURL, noGlass.string() }, Message::glassFunctionMissing },
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        auto renderer = HVAuroraFrameRenderer::make(row.width, HVAuroraCaptureConfiguration::standard(), row.resources);
        ASSERT_FALSE(renderer);
        EXPECT_EQ(renderer.error().description, row.message);
    }
    // A damaged library's own error passes through.
    auto damaged = HVAuroraFrameRenderer::make(100, HVAuroraCaptureConfiguration::standard(), HVAuroraCaptureResources { built.iceURL, (folder / "damaged.metallib").string() });
    ASSERT_FALSE(damaged);
    EXPECT_FALSE(HVAuroraCaptureError::isCaptureError(damaged.error())) << damaged.error().description;
    // A flat artwork is at least one pixel high.
    auto flat = HVAuroraFrameRenderer::make(1000, HVAuroraCaptureConfiguration::standard(), HVAuroraCaptureResources { wide.string(), built.libraryURL });
    ASSERT_TRUE(flat) << flat.error().description;
    EXPECT_EQ((*flat)->ice().pixelHeight(), 1);
}

TEST_F(AuroraCapture, GPUFailuresBecomeTheirMessages)
{
    const auto resources = auroratest::builtResources();
    // Building the renderer asks for at least two buffers. The second request fails here, after
    // part of the setup has succeeded, and is reported like a missing device.
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::buffer, 2);
    auto noBuffer = HVAuroraFrameRenderer::make(100, HVAuroraCaptureConfiguration::standard(), resources);
    ASSERT_FALSE(noBuffer);
    EXPECT_EQ(noBuffer.error().description, Message::deviceUnavailable);
    platform::GPUFaultPlan::reset();

    auto renderer = HVAuroraFrameRenderer::make(100, HVAuroraCaptureConfiguration::standard(), resources);
    ASSERT_TRUE(renderer) << renderer.error().description;
    const auto timeline = loop(7);
    // Time 3 lies in the full-strength part of the loop, from 1.5 to 5.5. A time in a hold returns
    // the wordmark without GPU work, so a planned fault would not be met.
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::commandBuffer, 1);
    auto noCommand = (*renderer)->frame(3, timeline);
    ASSERT_FALSE(noCommand);
    EXPECT_EQ(noCommand.error().description, Message::commandUnavailable);
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::submission, 1);
    auto refused = (*renderer)->frame(3, timeline);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().domain, platform::gpuErrorDomain) << "the command buffer's own error";
    // The next frame works again.
    EXPECT_TRUE((*renderer)->frame(3, timeline));
}

TEST(HVAuroraFrameRendererWithoutADevice, RefusesWithTheDeviceMessage)
{
    // The variable is set before the default device is reset, so that make looks for a device
    // under this setting. The second reset comes before the assertions because a failing ASSERT
    // returns from the test at once and would skip it.
    ScopedEnvironment none("HV_GPU_DEVICE", "none");
    platform::GPUDevice::resetSystemDefault();
    auto renderer = HVAuroraFrameRenderer::make(100, HVAuroraCaptureConfiguration::standard(), auroratest::builtResources());
    platform::GPUDevice::resetSystemDefault();
    ASSERT_FALSE(renderer);
    EXPECT_EQ(renderer.error().description, Message::deviceUnavailable);
}

TEST_F(AuroraCapture, FramesTintTheGlassAndKeepItsShape)
{
    auto renderer = HVAuroraFrameRenderer::make(360, HVAuroraCaptureConfiguration::standard(), auroratest::builtResources());
    ASSERT_TRUE(renderer) << renderer.error().description;
    const platform::Image& ice = (*renderer)->ice();
    EXPECT_EQ(ice.pixelWidth(), 360);
    const auto group = (*renderer)->threadsPerThreadgroup();
    EXPECT_GE(group.height, 1u);
    EXPECT_LE(group.height, 8u);

    const auto timeline = loop(7);
    // At zero strength the frame is the wordmark itself, with no GPU work.
    auto held = (*renderer)->frame(0.5, timeline);
    ASSERT_TRUE(held);
    // data() returns a pointer, so this checks that the held frame shares the wordmark's storage,
    // not merely that the pixels are equal.
    EXPECT_EQ(held->data(), ice.data());

    // Both times lie at full strength, so the amount is 0.85 and only the phase differs: (3 −
    // 0.75) / 7 is about 0.32 of a cycle, (5 − 0.75) / 7 about 0.61. Time 3 is rendered again
    // after 5 to show that a frame does not depend on the one before it.
    auto middle = (*renderer)->frame(3, timeline);
    auto other = (*renderer)->frame(5, timeline);
    auto again = (*renderer)->frame(3, timeline);
    ASSERT_TRUE(middle && other && again);
    EXPECT_EQ(middle->pixels(), again->pixels()) << "any order, any number of times";
    EXPECT_NE(middle->pixels(), other->pixels()) << "the colour moves";
    std::size_t tinted = 0;
    // Pixels are four bytes with alpha last. Colour is stored multiplied by alpha, so no channel
    // may exceed the alpha of its own pixel.
    for (std::size_t i = 0; i < ice.pixels().size(); i += 4) {
        ASSERT_EQ(middle->pixels()[i + 3], ice.pixels()[i + 3]) << "alpha kept at byte " << i;
        for (std::size_t c = 0; c < 3; ++c)
            ASSERT_LE(middle->pixels()[i + c], middle->pixels()[i + 3]) << "premultiplied at byte " << i;
        tinted += middle->pixels()[i] != ice.pixels()[i] || middle->pixels()[i + 1] != ice.pixels()[i + 1];
    }
    // Size divided by 4 is the number of pixels, so more than a tenth of them must change. Clear
    // pixels count against that share, as the checks above keep them at zero.
    EXPECT_GT(tinted, ice.pixels().size() / 4 / 10) << "the glass is tinted";

    // With a border: the same pixels moved in by it, on transparency; a hold too.
    constexpr int border = 5;
    for (const double t : { 0.5, 3.0 }) {
        SCOPED_TRACE(t);
        auto plain = (*renderer)->frame(t, timeline);
        auto framed = (*renderer)->frame(t, timeline, border);
        ASSERT_TRUE(plain && framed);
        ASSERT_EQ(framed->pixelWidth(), plain->pixelWidth() + 2 * border);
        ASSERT_EQ(framed->pixelHeight(), plain->pixelHeight() + 2 * border);
        for (int y = 0; y < framed->pixelHeight(); ++y) {
            for (int x = 0; x < framed->pixelWidth(); ++x) {
                const bool inside = x >= border && y >= border && x < border + plain->pixelWidth() && y < border + plain->pixelHeight();
                // Rows follow one another without padding. With a plain frame 360 wide, the framed
                // one is 370 wide, and its pixel (5, 5), at byte (5 × 370 + 5) × 4 = 7420, must
                // match plain pixel (0, 0) at byte 0. In the border want is null, which stands for
                // a clear pixel.
                const std::uint8_t* got = framed->data() + (std::size_t(y) * std::size_t(framed->pixelWidth()) + std::size_t(x)) * 4;
                const std::uint8_t* want = inside ? plain->data() + (std::size_t(y - border) * std::size_t(plain->pixelWidth()) + std::size_t(x - border)) * 4 : nullptr;
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(got[c], want ? want[c] : 0) << "at " << x << ", " << y;
            }
        }
    }
}

// The wordmark on screen (the colour effect over the drawn view) and the
// exported logo (the capture kernel) come from one colour function.
TEST_F(AuroraCapture, TheScreenAndTheExportShowTheSameColours)
{
    auto renderer = HVAuroraFrameRenderer::make(240, HVAuroraCaptureConfiguration::standard(), auroratest::builtResources());
    ASSERT_TRUE(renderer) << renderer.error().description;
    const platform::Image ice = (*renderer)->ice();
    const auto timeline = loop(7);
    const double t = 2.6;
    auto exported = (*renderer)->frame(t, timeline);
    ASSERT_TRUE(exported);

    auto library = platform::GPUShaderLibrary::open(auroratest::builtLibraryPath());
    ASSERT_TRUE(library);
    auto effectRenderer = platform::GPUShaderEffectRenderer::make(device);
    ASSERT_TRUE(effectRenderer);
    const platform::Size size { double(ice.pixelWidth()), double(ice.pixelHeight()) };
    const auto drawIce = [&](platform::GraphicsContext& context) { context.drawImage(ice, { { 0, 0 }, size }); };
    // Only the phase varies between calls; the amount stays that of time t, so the wrap check
    // below compares two images of equal strength. A failed render is recorded by EXPECT and gives
    // an empty vector, because ASSERT cannot be used in a lambda that returns a value.
    const auto onScreen = [&](double phase) {
        const platform::GPUShaderEffect effect { *library->function(HVRainbowAuroraGlassResources::functionName), platform::GPUShaderEffect::Kind::color,
            HVRainbowAuroraGlassResources::shaderArguments({ { 0, 0 }, size }, phase, HVAuroraFrameRenderer::amount(t, timeline, (*renderer)->configuration()), false), {} };
        auto image = (*effectRenderer)->render(effect, size, 1, drawIce);
        EXPECT_TRUE(image);
        return image ? image->pixels() : std::vector<std::uint8_t> {};
    };
    const auto screen = onScreen(HVAuroraFrameRenderer::phaseAngle(t, timeline, (*renderer)->configuration()));
    ASSERT_EQ(screen.size(), exported->pixels().size());
    int worst = 0;
    for (std::size_t i = 0; i < screen.size(); ++i)
        worst = std::max(worst, std::abs(int(screen[i]) - int(exported->pixels()[i])));
    // The largest channel difference is tested, so a single wrong pixel fails; one step out of 255
    // is left for rounding.
    EXPECT_LE(worst, 1);

    // The phase wraps from just under 2π to 0 without a jump.
    const auto atZero = onScreen(0);
    // 1e-4 radians is about 1/62832 of a turn, or 0.11 milliseconds of a 7 second cycle, so the
    // colours should be almost those of phase 0.
    const auto beforeWrap = onScreen(2 * std::numbers::pi - 1e-4);
    int jump = 0;
    for (std::size_t i = 0; i < atZero.size(); ++i)
        jump = std::max(jump, std::abs(int(atZero[i]) - int(beforeWrap[i])));
    EXPECT_LE(jump, 1);
}

} // namespace

} // namespace HVAuroraCaptureTests
