/*
 * Drives KissringRenderer through its static helpers and through whole renders, then opens the
 * built saver bundle from disk. Renders go either into a recording context, which shows the
 * drawing operations and image sizes, or into bitmaps, whose bytes are compared. A renderer keeps
 * its picture, its disc list and the last tick drawn between renders, so the order in which frames
 * are fed to one renderer is part of what a test checks. A fresh renderer, which carries nothing
 * over, usually gives the reference picture. The bundle tests need the saver built beforehand
 * under HV_BUILD_ROOT.
 */
#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Kissring/KissringConfiguration.h"
#include "Kissring/KissringRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace hv::KissringTests {
namespace {

namespace fs = std::filesystem;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using Circle = KissringRenderer::Circle;

// Builds a renderer whose settings come from a map instead of a preferences store. A key that is
// absent gives nullopt, which leaves the renderer on its default, so an empty map means 18 layers
// at 75 frames per second. The lambda holds its own copy of the map and can therefore be called
// after this function has returned.
std::shared_ptr<KissringRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return KissringRenderer::make(nullptr, [stored](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    });
}

// The rate of 75 equals the default frame rate setting, so with default settings the frame index
// is also the effect's tick: frameAt(225) is tick 225. A renderer with another stored rate would
// break that equality, and with it the tick numbers the tests use.
HVFrame frameAt(std::uint64_t index, std::uint64_t seed = 42)
{
    return { index, 75, seed };
}

// What one render drew, recorded.
std::vector<RecordedOperation> record(KissringRenderer& renderer, platform::Rect rect, const HVFrame& frame)
{
    platform::RecordingGraphicsContext context(rect.size);
    // render() takes no context argument; it draws into whichever one is current, so the context
    // has to be made current before the call.
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame);
    return context.operations();
}

// One render into a bitmap of its own; equal bytes mean the same picture.
std::vector<std::uint8_t> picture(KissringRenderer& renderer, const HVFrame& frame, platform::Size size = { 120, 80 })
{
    // The bitmap is new on each call while the renderer is kept, so a frame must come out complete
    // even when its target holds nothing of the previous frame.
    auto context = platform::BitmapContext::make(static_cast<int>(size.width), static_cast<int>(size.height));
    platform::CurrentGraphicsContext current(context.get());
    renderer.render(context->bounds(), frame);
    return context->unpremultipliedRGBA();
}

// The longer side of 1600 puts the largest disc at a round radius of 200.
const platform::Rect wide { { 0, 0 }, { 1600, 1000 } };

// The RGBA bytes of `part` (top-down pixels) of a picture `width` pixels wide.
std::vector<std::uint8_t> crop(const std::vector<std::uint8_t>& rgba, int width, platform::PixelRect part)
{
    // Copies row by row; right and bottom are exclusive, and the part must lie inside the picture,
    // as nothing is checked here. With width 160 and part { 20, 60, 70, 90 }, the first row starts
    // at byte (60 * 160 + 20) * 4 = 38480, and 30 rows of 50 * 4 = 200 bytes give 6000 bytes.
    std::vector<std::uint8_t> cropped;
    for (int y = part.top; y < part.bottom; ++y) {
        const auto row = rgba.begin() + (std::ptrdiff_t(y) * width + part.left) * 4;
        cropped.insert(cropped.end(), row, row + std::ptrdiff_t(part.width()) * 4);
    }
    return cropped;
}

// The picture as the offscreen bitmap gives it: a frame one pixel wider than
// the picture cannot hold it and gets it copied pixel for pixel.
std::vector<std::uint8_t> offscreenPicture(const HVFrame& frame, platform::Size size, std::map<std::string, std::int64_t> stored)
{
    auto renderer = makeRenderer(std::move(stored));
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // The extra column is what keeps the renderer from using the frame itself as its picture. It
    // is cut off again below, so the result has exactly the requested size.
    auto wider = platform::BitmapContext::make(width + 1, height);
    {
        platform::CurrentGraphicsContext current(wider.get());
        renderer->render({ { 0, 0 }, size }, frame);
    }
    // Confirms that the offscreen route was really taken. Without this, the reference could come
    // from the same direct drawing it is meant to be compared with.
    EXPECT_TRUE(renderer->hasBitmap());
    return crop(wider->unpremultipliedRGBA(), width + 1, { 0, 0, width, height });
}

void clearAsTheWindowDoes(platform::BitmapContext& frame, platform::Rect area)
{
    // The copy operation is essential: with ordinary source-over compositing, filling with a
    // transparent colour would leave the pixels as they were. The state saver puts the compositing
    // operation and fill colour back, so later drawing into the frame is not affected.
    platform::GraphicsStateSaver saver(frame);
    frame.setCompositingOperation(platform::CompositingOperation::copy);
    frame.setFillColor(platform::Color::clear());
    frame.fillRect(area);
}

// --- Settings ---

TEST(KissringSettings, ListHoldsLayersThenFrameRate)
{
    const std::vector<HVControl>& controls = kissringControls();
    // Has to be an assertion that stops the test, because the loop below uses the list's size to
    // index the two expected rows.
    ASSERT_EQ(controls.size(), 2u);
    struct Expected {
        const char* key;
        const char* title;
        std::int64_t lower, upper, initial;
    };
    const Expected expected[] = {
        { "KissringEraseFreq", "Layers before clearing", 1, 50, 18 },
        { "KissringFrameRate", "Frames per second", 10, 100, 75 },
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(controls[i].key, expected[i].key);
        EXPECT_EQ(controls[i].title, expected[i].title);
        EXPECT_EQ(controls[i].kind, HVControl::Kind::integer(expected[i].lower, expected[i].upper));
        EXPECT_EQ(controls[i].initial, expected[i].initial);
        EXPECT_TRUE(controls[i].initialText.empty());
        // Means that a stored 0 is treated like no stored value; the next test shows the default
        // coming back for it.
        EXPECT_TRUE(controls[i].zeroIsMissing);
        EXPECT_EQ(controls[i].offset, 0);
        EXPECT_TRUE(controls[i].suffix.empty());
    }
    // Compares addresses, not contents: repeated calls must hand out the same list object.
    EXPECT_EQ(&kissringControls(), &controls);
}

// Covers the three outcomes of a read. Missing or zero gives the default (18 and 75), a value
// outside the range is pulled to the nearer limit (99 layers to 50, 5 frames per second to 10),
// and the limits themselves pass unchanged (1 and 100).
TEST(KissringSettings, StoredValuesAreValidatedAtEveryRead)
{
    struct Case {
        std::map<std::string, std::int64_t> stored;
        std::int64_t layers, rate;
    };
    const Case cases[] = {
        { {}, 18, 75 },
        { { { "KissringEraseFreq", 0 }, { "KissringFrameRate", 0 } }, 18, 75 },
        { { { "KissringEraseFreq", 99 }, { "KissringFrameRate", 5 } }, 50, 10 },
        { { { "KissringEraseFreq", 1 }, { "KissringFrameRate", 100 } }, 1, 100 },
    };
    for (const Case& c : cases) {
        auto renderer = makeRenderer(c.stored);
        EXPECT_EQ(renderer->preferences()["KissringEraseFreq"], c.layers);
        EXPECT_EQ(renderer->framesPerSecond(), c.rate);
        EXPECT_EQ(renderer->rateKey(), "KissringFrameRate");
    }
}

// --- Clock ---

TEST(KissringClock, CyclesLast225DiscsPerLayer)
{
    struct Case {
        std::uint64_t tick;
        std::int64_t layers;
        KissringRenderer::CyclePosition at;
    };
    // A cycle lasts 225 * layers ticks; position() gives the quotient as the cycle and the
    // remainder as the tick within it. For 18 layers that is 4050 ticks, so 4049 is the last tick
    // of cycle 0 and 4050 the first of cycle 1. The last row uses the largest 64-bit tick with 50
    // * 225 = 11250 ticks per cycle, to show that nothing overflows on the way.
    const Case cases[] = {
        { 0, 18, { 0, 0 } },
        { 4049, 18, { 0, 4049 } }, // 54 seconds at the default 75 frames per second
        { 4050, 18, { 1, 0 } },
        { 224, 1, { 0, 224 } },
        { 225, 1, { 1, 0 } },
        { 226, 0, { 1, 1 } }, // fewer than one layer counts as one
        { ~std::uint64_t { 0 }, 50, { ~std::uint64_t { 0 } / 11250, static_cast<std::int64_t>(~std::uint64_t { 0 } % 11250) } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KissringRenderer::position(c.tick, c.layers), c.at) << c.tick << " with " << c.layers;
}

TEST(KissringClock, EachCycleHasAGeneratorOfItsOwn)
{
    // The cycle number times the constant is added to the seed in unsigned 64-bit arithmetic, so
    // cycle 0 keeps the seed itself. Changing the formula would change every picture from cycle 1
    // on.
    EXPECT_EQ(KissringRenderer::cycleSeed(7, 0), 7u);
    EXPECT_EQ(KissringRenderer::cycleSeed(7, 1), 7u + 0xD1B54A32D192ED03u);
    EXPECT_EQ(KissringRenderer::cycleSeed(0, 2), 0xD1B54A32D192ED03u * 2u); // wraps
}

// One disc per tick of the effect's frame-rate clock, whatever rate the frame is shown at.
TEST(KissringClock, DiscsFollowTheTicksOfTheFrameRateSetting)
{
    // Frame 30 at 30 frames per second is one second in, which is tick 75 at the default setting;
    // frame 150 at 75 frames per second is two seconds in, tick 150. The shown rate sets which
    // moment a frame stands for, not how fast discs arrive.
    auto renderer = makeRenderer();
    (void)record(*renderer, wide, { 30, 30, 1 });
    EXPECT_EQ(renderer->drawn(), 75);
    (void)record(*renderer, wide, { 150, 75, 1 });
    EXPECT_EQ(renderer->drawn(), 150);
}

TEST(KissringClock, ANewCycleStartsAFreshPicture)
{
    // With one layer a cycle is 225 ticks, so frame 224 is the last of cycle 0 and frame 225 is
    // tick 0 of cycle 1. That is why drawn() falls back from 224 to 0 and the list holds a single
    // disc.
    auto renderer = makeRenderer({ { "KissringEraseFreq", 1 } });
    (void)picture(*renderer, frameAt(224));
    EXPECT_EQ(renderer->drawn(), 224);
    const auto firstOfNextCycle = picture(*renderer, frameAt(225));
    EXPECT_EQ(renderer->drawn(), 0);
    ASSERT_EQ(renderer->circles().size(), 1u);
    auto fresh = makeRenderer({ { "KissringEraseFreq", 1 } });
    // The renderer that crossed the boundary must match one that never saw cycle 0, so no disc of
    // the old cycle may remain. Frame 0 also shows just one disc, but its cycle has another seed,
    // hence the different picture.
    EXPECT_EQ(picture(*fresh, frameAt(225)), firstOfNextCycle);
    EXPECT_NE(picture(*fresh, frameAt(0)), firstOfNextCycle);
}

// --- Discs ---

TEST(KissringDiscs, FirstDiscIsAnEighthOfTheLongerSide)
{
    auto renderer = makeRenderer();
    (void)record(*renderer, wide, frameAt(0));
    EXPECT_EQ(renderer->drawn(), 0);
    ASSERT_EQ(renderer->circles().size(), 1u);
    EXPECT_EQ(renderer->circles()[0].radius, 200);

    // Replays the generator by hand: x is taken first, then y. The order matters, because swapping
    // the two draws in the renderer would move the discs of every picture.
    HVRandom rng(KissringRenderer::cycleSeed(42, 0));
    const double x = 1600 * rng.unit();
    const double y = 1000 * rng.unit();
    EXPECT_EQ(renderer->circles()[0], (Circle { x, y, 200 }));
}

// The renderer paints the whole rectangle with its bitmap and nothing else:
// no fill of its own, one image of one pixel per point.
TEST(KissringDiscs, TheBitmapIsTheWholePicture)
{
    struct Case {
        platform::Rect rect;
        platform::Size pixels;
    };
    // Fractional sides are rounded up to whole pixels, 100.5 by 50.25 becoming 101 by 51, and a
    // side of 0.5 still gets one pixel. 8192 is the longest side accepted; the rectangle tests
    // below show 8193 being refused.
    const Case cases[] = {
        { wide, { 1600, 1000 } },
        { { { 10, 20 }, { 100.5, 50.25 } }, { 101, 51 } },
        { { { 0, 0 }, { 8192, 0.5 } }, { 8192, 1 } },
    };
    for (const Case& c : cases) {
        auto renderer = makeRenderer();
        const auto operations = record(*renderer, c.rect, frameAt(3));
        ASSERT_EQ(operations.size(), 1u);
        EXPECT_EQ(operations[0].kind, Kind::drawImage);
        EXPECT_EQ(operations[0].rect, c.rect);
        EXPECT_EQ(operations[0].imagePixelSize, c.pixels);
    }
}

TEST(KissringDiscs, AcceptanceThresholdGrowsWithTheShorterSide)
{
    // The threshold is the shorter side divided by 1200, with a lower limit of 0.25. For 200 the
    // quotient would be about 0.17, so the limit applies; for 1000 it is about 0.83 and stands as
    // it is.
    EXPECT_EQ(KissringRenderer::acceptanceThreshold({ 300, 200 }), 0.25);
    EXPECT_EQ(KissringRenderer::acceptanceThreshold({ 1600, 1000 }), 1000.0 / 1200.0);
}

// Discs of one layer never overlap: each is at most as large as the room
// left at its centre, and above the threshold.
TEST(KissringDiscs, DiscsOfALayerTouchAtMost)
{
    // Frame 224 is the last tick of the first layer, when its collision list is fullest. At 300 by
    // 200 the radii lie above the threshold of 0.25 and go up to 300 / 8 = 37.5.
    auto renderer = makeRenderer();
    (void)picture(*renderer, frameAt(224), { 300, 200 });
    const auto& circles = renderer->circles();
    // Keeps the pair check below from passing on an empty or nearly empty list. The count is not
    // fixed at 225, because a tick whose attempts all fail adds no disc.
    ASSERT_GT(circles.size(), 100u);
    for (std::size_t i = 0; i < circles.size(); ++i) {
        EXPECT_GT(circles[i].radius, 0.25);
        EXPECT_LE(circles[i].radius, 300 * 0.125);
        for (std::size_t j = 0; j < i; ++j) {
            const double apart = std::hypot(circles[i].x - circles[j].x, circles[i].y - circles[j].y);
            // The gap between two edges may be exactly zero, as a disc can take all the room at
            // its centre; the small negative allowance absorbs floating-point rounding in that
            // case.
            EXPECT_GE(apart - circles[j].radius - circles[i].radius, -1e-9) << i << " and " << j;
        }
    }
}

TEST(KissringDiscs, AFullLayerCanRefuseADisc)
{
    // A tiny bitmap leaves no room after a few discs: every attempt fails,
    // nothing is drawn from the hue and the layer stays as it was.
    std::vector<Circle> layer { { 2, 2, 10 } };
    // The one disc in the layer has radius 10 around the middle of a 4 by 4 area, whose corners
    // are only about 2.83 away. Every possible centre is therefore covered, and failure does not
    // depend on the seed.
    HVRandom rng(5);
    EXPECT_FALSE(KissringRenderer::placeDisc(rng, layer, { 4, 4 }));
    HVRandom counted(5);
    // Each failed attempt consumes two numbers, one per coordinate. Equal states after 2 *
    // attemptsPerDisc steps show that a refused disc takes no further number, which matters
    // because the next disc continues from this state.
    for (int i = 0; i < 2 * KissringRenderer::attemptsPerDisc; ++i)
        (void)counted.next();
    EXPECT_EQ(rng.state, counted.state);
}

// Disc 225 starts layer 2 with an empty collision list: it is placed as the
// first disc of a layer, at full size, over the discs of layer 1.
TEST(KissringDiscs, EachLayerStartsWithAnEmptyCollisionList)
{
    // With the default 18 layers, tick 225 is still in cycle 0, so the picture continues and only
    // the collision list is emptied. circles() thus holds the current layer's discs, not all those
    // visible.
    auto renderer = makeRenderer();
    (void)picture(*renderer, frameAt(224), { 300, 200 });
    EXPECT_GT(renderer->circles().size(), 1u);
    (void)picture(*renderer, frameAt(225), { 300, 200 });
    ASSERT_EQ(renderer->circles().size(), 1u);
    EXPECT_EQ(renderer->circles()[0].radius, 300 * 0.125);
}

TEST(KissringDiscs, DiscsArePaintedInTheEffectColourOverBlack)
{
    auto renderer = makeRenderer();
    auto context = platform::BitmapContext::make(300, 200);
    platform::CurrentGraphicsContext current(context.get());
    renderer->render(context->bounds(), frameAt(0));
    ASSERT_EQ(renderer->circles().size(), 1u);
    const Circle disc = renderer->circles()[0];

    // The first two numbers are the centre's x and y, so they are skipped to reach the third, the
    // hue. This relies on the first disc being accepted at its first attempt, as it is in an empty
    // layer.
    HVRandom rng(KissringRenderer::cycleSeed(42, 0));
    (void)rng.unit();
    (void)rng.unit();
    const platform::Color expected = HVGeometry::color(rng.unit(), 1.0);
    // Row 0 is the top of the bitmap, y grows upward.
    const platform::PixelRGBA8 centre = context->pixelAt(static_cast<int>(disc.x), 199 - static_cast<int>(disc.y));
    // The tolerance allows for the rounding of colour components to 8 bits.
    EXPECT_NEAR(centre.r, expected.red() * 255, 1.5);
    EXPECT_NEAR(centre.g, expected.green() * 255, 1.5);
    EXPECT_NEAR(centre.b, expected.blue() * 255, 1.5);
    EXPECT_EQ(centre.a, 255);

    // A corner well outside the disc is opaque black.
    const int cornerX = disc.x < 150 ? 299 : 0;
    // Picks the corner on the far side in both directions. A disc in the lower half (y below 100)
    // gets row 0, the top, so with a radius of 37.5 it cannot reach the tested pixel.
    const int cornerRow = disc.y < 100 ? 0 : 199;
    EXPECT_EQ(context->pixelAt(cornerX, cornerRow), (platform::PixelRGBA8 { 0, 0, 0, 255 }));
}

// --- Determinism ---

TEST(KissringDeterminism, GrowingFrameByFrameDrawsWhatAReplayDraws)
{
    // One renderer takes all 41 frames in turn, the other jumps straight to frame 40 and has to
    // place the same discs in one render. Comparing the lists as well as the pixels matters,
    // because later discs are placed against the list.
    auto stepped = makeRenderer();
    std::vector<std::uint8_t> last;
    for (std::uint64_t index = 0; index <= 40; ++index)
        last = picture(*stepped, frameAt(index));
    auto replayed = makeRenderer();
    EXPECT_EQ(picture(*replayed, frameAt(40)), last);
    EXPECT_EQ(replayed->circles(), stepped->circles());
}

TEST(KissringDeterminism, NextFrameAddsOneDisc)
{
    auto renderer = makeRenderer();
    (void)picture(*renderer, frameAt(10));
    // A copy, not a reference: the next render changes the renderer's list, and the comparison
    // needs the old contents.
    const auto before = renderer->circles();
    (void)picture(*renderer, frameAt(11));
    EXPECT_EQ(renderer->drawn(), 11);
    ASSERT_EQ(renderer->circles().size(), before.size() + 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), renderer->circles().begin()));
}

TEST(KissringDeterminism, AnEarlierFrameIsDrawnAgainFromTheCycleStart)
{
    // Painted discs cannot be taken off a picture, so going from frame 25 back to 20 means
    // starting over at the cycle's first tick. The generator restarts with it, which is what makes
    // the result equal to the first one.
    auto renderer = makeRenderer();
    const auto first = picture(*renderer, frameAt(20));
    const auto later = picture(*renderer, frameAt(25));
    EXPECT_NE(later, first);
    EXPECT_EQ(picture(*renderer, frameAt(20)), first);
    EXPECT_EQ(picture(*renderer, frameAt(20)), first); // and the same frame twice
    EXPECT_EQ(renderer->drawn(), 20);
}

TEST(KissringDeterminism, ResetDropsThePictureButNotTheFrame)
{
    auto renderer = makeRenderer();
    const auto first = picture(*renderer, frameAt(30));
    renderer->reset();
    EXPECT_FALSE(renderer->hasBitmap());
    // Tick 0 already stands for a placed first disc, so -1 is the value for a renderer that holds
    // no picture.
    EXPECT_EQ(renderer->drawn(), -1);
    EXPECT_TRUE(renderer->circles().empty());
    EXPECT_EQ(picture(*renderer, frameAt(30)), first);
}

TEST(KissringDeterminism, ANewSizeOrSeedRebuildsTheBitmap)
{
    auto renderer = makeRenderer();
    const auto small = picture(*renderer, frameAt(30));
    // Recorded instead of drawn, because the recording shows the size of the image the renderer
    // makes for the new rectangle.
    auto operations = record(*renderer, { { 0, 0 }, { 200, 90 } }, frameAt(30));
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].imagePixelSize, (platform::Size { 200, 90 }));

    auto fresh = makeRenderer();
    EXPECT_EQ(picture(*renderer, frameAt(30), { 200, 90 }), picture(*fresh, frameAt(30), { 200, 90 }));
    // Back at the default 120 by 80, the same size as the first picture, so the difference from it
    // can come only from the seed.
    const auto otherSeed = picture(*renderer, frameAt(30, 43));
    EXPECT_NE(otherSeed, small);
    EXPECT_EQ(picture(*makeRenderer(), frameAt(30, 43)), otherSeed);
}

// --- A frame that keeps the previous copy ---

// A window's frame bitmap holds the picture itself, with no offscreen copy
// beside it: frame after frame, whatever was drawn over it in between, it
// comes out as the offscreen picture of a fresh renderer gives that frame.
TEST(KissringFrames, AFrameHoldingThePictureShowsWhatTheOffscreenPictureShows)
{
    // What happens to the frame bitmap between two renders. All steps share one renderer and one
    // bitmap, so each starts from what the step before left; reordering them changes the cases
    // covered.
    enum class Before { nothing, windowClear, opaqueMark, wordmark, smallMark, cover, partialClear };
    const struct Step {
        const char* what;
        std::uint64_t index;
        Before before;
        std::optional<platform::Rect> clip = std::nullopt;
    } steps[] = {
        { "first frame", 3, Before::nothing },
        { "one more disc", 4, Before::windowClear },
        { "the same frame again", 4, Before::windowClear },
        { "several discs at once", 40, Before::windowClear },
        { "something else drew into the frame", 40, Before::opaqueMark },
        { "a translucent mark between pixels over part of it", 41, Before::wordmark },
        { "the same mark, then the window's clear", 42, Before::wordmark },
        { "a small mark inside a late disc", 1000, Before::smallMark },
        { "drawn over everywhere", 1001, Before::cover },
        { "a frame of the past", 20, Before::windowClear },
        { "into the next layer", 300, Before::windowClear },
        { "another cycle", 225 * 8 + 5, Before::windowClear },
        { "a clear that does not cover the frame", 225 * 8 + 6, Before::partialClear },
        { "under a clip", 225 * 8 + 7, Before::windowClear, platform::Rect { { 20, 10 }, { 50, 30 } } },
        { "no clip again", 225 * 8 + 8, Before::windowClear },
        { "a mark after the clipped frame", 225 * 8 + 9, Before::wordmark },
    };
    // Eight layers make a cycle of 225 * 8 = 1800 ticks. Step 1000 is then tick 100 of the fifth
    // layer, and 225 * 8 + 5 is tick 5 of the second cycle.
    const std::map<std::string, std::int64_t> settings { { "KissringEraseFreq", 8 } };
    const platform::Size size { 160, 100 };
    auto renderer = makeRenderer(settings);
    auto frame = platform::BitmapContext::make(160, 100);
    ASSERT_TRUE(frame);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        {
            platform::GraphicsStateSaver saver(*frame);
            frame->setFillColor(platform::Color::rgb(1, 1, 1, 0.4));
            // The fractional origin leaves partly covered pixels along the edge, which the
            // renderer has to restore as well as the fully covered ones.
            if (step.before == Before::wordmark)
                frame->fillEllipse({ { 30.5, 20.25 }, { 70, 41 } });
            frame->setFillColor(platform::Color::rgb(1, 0, 0));
            if (step.before == Before::opaqueMark)
                frame->fillRect({ { 10, 10 }, { 30, 20 } });
            if (step.before == Before::smallMark)
                frame->fillRect({ { 80, 50 }, { 3, 2 } });
            // Covers 97 of the 100 rows, leaving two at the bottom and one at the top untouched.
            if (step.before == Before::cover)
                frame->fillRect({ { 0, 2 }, { 160, 97 } });
        }
        // Runs after the marks are drawn, so a wordmark is wiped by the clear before the renderer
        // sees the frame. The opaque mark, the small mark and the cover get no clear and are still
        // in the bitmap when render() runs.
        if (step.before == Before::windowClear || step.before == Before::wordmark)
            clearAsTheWindowDoes(*frame, frame->bounds());
        // Leaves the last pixel column uncleared, so this clear must not be taken for the window's
        // full one.
        if (step.before == Before::partialClear)
            clearAsTheWindowDoes(*frame, { { 0, 0 }, { 159, 100 } });
        {
            platform::CurrentGraphicsContext current(frame.get());
            platform::GraphicsStateSaver saver(*frame);
            // Set inside the state saver's scope, so the clip ends with this step and the next one
            // draws unclipped again.
            if (step.clip)
                frame->clipToRect(*step.clip);
            renderer->render(frame->bounds(), frameAt(step.index));
        }
        // An offscreen bitmap is expected only under the clip. The step after it also checks that
        // the bitmap is given up once the frame can hold the picture again.
        EXPECT_EQ(renderer->hasBitmap(), step.clip.has_value());
        const auto expected = offscreenPicture(frameAt(step.index), size, settings);
        // Under the clip, only the pixels it lets through are the picture's.
        const platform::PixelRect shown = step.clip ? platform::PixelRect { 20, 60, 70, 90 } : platform::PixelRect { 0, 0, 160, 100 };
        // The clip spans y 10 to 40 counted upward; in top-down rows of a bitmap 100 high that is
        // 100 - 40 = 60 to 100 - 10 = 90, and x runs from 20 to 70.
        EXPECT_TRUE(crop(frame->unpremultipliedRGBA(), 160, shown) == crop(expected, 160, shown));
    }
}

// Where the frame's pixels are not the picture's one for one (an origin
// between pixels, a doubled scale) or the clip cuts the picture, every frame
// is drawn whole: frame after frame, a kept renderer leaves the bitmap as a
// fresh renderer for every frame leaves another.
TEST(KissringFrames, FramesNotOnePixelPerPixelAreDrawnWhole)
{
    struct Case {
        const char* what;
        double scale;
        platform::Rect rect;
        std::optional<platform::Rect> clip;
    };
    const Case cases[] = {
        { "between pixels", 1, { { 0.5, 0 }, { 100, 60 } }, std::nullopt },
        { "doubled scale", 2, { { 0, 0 }, { 100, 60 } }, std::nullopt },
        { "clipped", 1, { { 0, 0 }, { 100, 60 } }, platform::Rect { { 20, 10 }, { 50, 30 } } },
    };
    for (const Case& c : cases) {
        auto kept = makeRenderer();
        auto frame = platform::BitmapContext::make(101, 60, c.scale);
        auto expected = platform::BitmapContext::make(101, 60, c.scale);
        // First frame, one more disc, then a jump over many discs, so that any wrong reuse of the
        // previous frame by the kept renderer would show.
        for (std::uint64_t index : { 3, 4, 30 }) {
            auto fresh = makeRenderer();
            // Both bitmaps get the same clip and rectangle and neither is cleared between frames,
            // so what builds up at half-covered edges is the same in both. The renderers are the
            // only difference: one kept throughout, one new for each index.
            for (auto* target : { frame.get(), expected.get() }) {
                platform::CurrentGraphicsContext current(target);
                platform::GraphicsStateSaver saver(*target);
                if (c.clip)
                    target->clipToRect(*c.clip);
                (target == frame.get() ? *kept : *fresh).render(c.rect, frameAt(index));
            }
            EXPECT_EQ(frame->unpremultipliedRGBA(), expected->unpremultipliedRGBA()) << c.what << ", frame " << index;
        }
    }
}

// What the window is sent: nothing for a frame that changes nothing, only
// the new disc's square for a frame that adds one.
TEST(KissringFrames, AFrameChangesOnlyWhatItsNewDiscsCover)
{
    auto renderer = makeRenderer();
    auto frame = platform::BitmapContext::make(1600, 1000);
    platform::CurrentGraphicsContext current(frame.get());
    // The window clears its bitmap before each frame: a clear held back.
    auto clearAndRender = [&](std::uint64_t index) {
        clearAsTheWindowDoes(*frame, frame->bounds());
        renderer->render(frame->bounds(), frameAt(index));
    };
    clearAndRender(100);
    // Damage is counted from a mark onward. Drawing frame 100 a second time after a clear must
    // leave none, so a clear that the picture fully replaces may not count as a change.
    const platform::DamageMark afterFirst = frame->damageMark();
    clearAndRender(100);
    EXPECT_TRUE(frame->damageSince(afterFirst).isEmpty());

    const platform::DamageMark beforeNext = frame->damageMark();
    clearAndRender(101);
    // Relies on tick 101 having placed a disc, which then stands last in the list.
    const Circle disc = renderer->circles().back();
    const platform::PixelRect changed = frame->damageSince(beforeNext).bounds();
    EXPECT_FALSE(changed.isEmpty());
    // The disc's square with a pixel or two about it, in top-down pixels.
    EXPECT_LE(changed.width(), 2 * disc.radius + 4);
    EXPECT_LE(changed.height(), 2 * disc.radius + 4);
    EXPECT_GE(changed.left, disc.x - disc.radius - 2);
    // The disc's upper edge is at disc.y + disc.radius counted upward, hence 1000 - disc.y -
    // disc.radius as a row from the top.
    EXPECT_GE(changed.top, 1000 - disc.y - disc.radius - 2);

    // A mark drawn over the picture after a frame (the entrance's wordmark)
    // is painted over again on the next frame, and nothing more.
    const platform::Rect mark { { 700, 400 }, { 300, 120 } };
    {
        platform::GraphicsStateSaver saver(*frame);
        frame->setFillColor(platform::Color::rgb(1, 1, 1, 0.5));
        frame->fillRect(mark);
    }
    // Taken after the mark is drawn, so the mark's own damage is left out. Frame 101 is then
    // repeated, so no new disc adds to the area and what remains is the repair alone.
    const platform::DamageMark afterMark = frame->damageMark();
    clearAndRender(101);
    const platform::PixelRect repainted = frame->damageSince(afterMark).bounds();
    // The mark spans y 400 to 520 upward, which is rows 480 to 600 from the top. The repaint must
    // cover all of it and may go at most one pixel beyond on each side.
    EXPECT_TRUE(repainted.contains({ 700, 1000 - 520, 1000, 1000 - 400 }));
    EXPECT_TRUE((platform::PixelRect { 699, 1000 - 521, 1001, 1000 - 399 }).contains(repainted));
}

// --- Rectangles that cannot be drawn ---

TEST(KissringRectangles, InvalidOrOversizedRectanglesDrawNothing)
{
    // A side of zero, negative zero, NaN or infinity is refused, and so is one just above the
    // limit of 8192, for width and height alike.
    const platform::Rect rects[] = {
        { { 0, 0 }, { 0, 100 } },
        { { 0, 0 }, { 100, -0.0 } },
        { { 0, 0 }, { 100, NAN } },
        { { 0, 0 }, { INFINITY, 100 } },
        { { 0, 0 }, { 8193, 100 } },
        { { 0, 0 }, { 100, 8193 } },
    };
    for (const platform::Rect& rect : rects) {
        auto renderer = makeRenderer();
        EXPECT_TRUE(record(*renderer, rect, frameAt(5)).empty()) << rect.size.width << " x " << rect.size.height;
        // Refusal comes before any state is built: there is no bitmap, and drawn() stays at -1
        // although frame 5 was asked for.
        EXPECT_FALSE(renderer->hasBitmap());
        EXPECT_EQ(renderer->drawn(), -1);
    }
}

// A mirrored rectangle is as large as its absolute sides.
TEST(KissringRectangles, NegativeSidesCountByTheirSize)
{
    auto renderer = makeRenderer();
    const auto operations = record(*renderer, { { 100, 80 }, { -100, -80 } }, frameAt(0));
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].imagePixelSize, (platform::Size { 100, 80 }));
    // The radius also follows the absolute side: 100 / 8 = 12.5.
    EXPECT_EQ(renderer->circles()[0].radius, 12.5);
}

// --- The built saver ---

fs::path builtSaver()
{
    return fs::path(HV_BUILD_ROOT) / "Savers" / "Kissring.saver";
}

fs::path builtEffectImage()
{
    return builtSaver() / "Contents" / "PlugIns" / "Implementation.bundle" / "Contents" / "MacOS" / "KissringEffect";
}

TEST(KissringSaver, IsAssembledWithItsLauncherEffectAndStrings)
{
    // The saver is two bundles, one inside the other. The outer one holds the launcher and names
    // SaverEntryView as its class; the nested Implementation.bundle holds the effect and names
    // KissringView. The localized strings are looked up by setting key and must equal the titles
    // in the settings list.
    auto saver = platform::Bundle::open(builtSaver().string());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->bundleIdentifier(), std::string(hv::build::CollectionIdentifierPrefix) + ".savers.Kissring");
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    ASSERT_TRUE(saver->executablePath());
    EXPECT_EQ(fs::path(*saver->executablePath()).filename(), "KissringLauncher");
    EXPECT_TRUE(fs::exists(*saver->executablePath()));
    EXPECT_TRUE(saver->pathForResource("Compatibility", "json"));
    EXPECT_EQ(saver->localizedString("KissringEraseFreq", "", "Saver"), "Layers before clearing");
    EXPECT_EQ(saver->localizedString("KissringFrameRate", "", "Saver"), "Frames per second");
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    EXPECT_EQ(implementation->principalClassName(), "KissringView");
    EXPECT_EQ(implementation->executablePath(), builtEffectImage().string());
}

TEST(KissringSaver, EffectImageAndCoreHoldTheSameSettingsList)
{
    auto handle = platform::DynamicLoader::open(builtEffectImage().string());
    ASSERT_TRUE(handle.hasValue());
    using Accessor = const std::vector<HVControl>* (*)();
    // The symbol is found by its plain name and cast to the accessor's type. Neither the compiler
    // nor dlsym checks that signature, so the alias above must be kept in step with the exported
    // function.
    auto accessor = reinterpret_cast<Accessor>(dlsym(handle.value(), "hvEffectControlsKissring"));
    ASSERT_NE(accessor, nullptr);
    const std::vector<HVControl>* effectList = accessor();
    const std::vector<HVControl>* coreList = HVEffectControlLists::controls("Kissring");
    ASSERT_TRUE(effectList && coreList);
    // Different addresses show that the effect image carries a list of its own. Otherwise the loop
    // below would compare the core's list with itself.
    EXPECT_NE(effectList, coreList);
    ASSERT_EQ(effectList->size(), coreList->size());
    for (std::size_t i = 0; i < coreList->size(); ++i) {
        EXPECT_EQ((*effectList)[i].key, (*coreList)[i].key);
        EXPECT_EQ((*effectList)[i].kind, (*coreList)[i].kind);
        EXPECT_EQ((*effectList)[i].initial, (*coreList)[i].initial);
    }
}

// The host's path into the installed effect: its view class by name, with a
// frame and the preview flag; never from an archive.
TEST(KissringSaver, InstalledEffectMakesItsViewOnlyFromAFrame)
{
    // The configuration directory is redirected to a temporary one before the view is made, so
    // settings looked up there are not the user's own.
    effects::test::TemporaryDirectory config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // The same resolved path is used to open the image and to look up the class, since the lookup
    // goes by class name and image path together.
    const std::string path = fs::canonical(builtEffectImage()).string();
    ASSERT_TRUE(platform::DynamicLoader::open(path).hasValue());
    auto viewClass = platform::Runtime::shared().lookupClass("KissringView", path);
    ASSERT_TRUE(viewClass);
    auto& runtime = platform::Runtime::shared();
    auto view = runtime.instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, true));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runtimeClassName(), "KissringView");
    EXPECT_TRUE(runtime.objectDerives(*view, "HVConfiguredSaverView"));
    // Arguments without a frame, here a dictionary with a coder entry, must give null and not a
    // half-made view.
    EXPECT_EQ(runtime.instantiate(*viewClass, platform::Value(platform::Value::Dictionary { { "coder", "archive" } })), nullptr);
}

} // namespace
} // namespace hv::KissringTests
