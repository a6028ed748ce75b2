/*
 * Checks the Wedgetrail effect in three layers: its settings, its drawing, and the saver bundle
 * that the build assembles. The drawing tests build a renderer from a map of stored numbers,
 * render one frame into a recording context and compare the recorded operations with the
 * renderer's static functions, which take a tick and an age and need no context. Tests about
 * pixels render into a bitmap instead. The saver tests need the built Wedgetrail.saver on disk;
 * the view tests copy its effect image into temporary savers and redirect the configuration folder
 * before a view is made.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/UITestDriver.h"
#include "Wedgetrail/WedgetrailConfiguration.h"
#include "Wedgetrail/WedgetrailRenderer.h"
#include "Wedgetrail/WedgetrailView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <type_traits>

namespace hv::WedgetrailTests {
namespace {

namespace fs = std::filesystem;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using effects::test::TemporaryDirectory;
using effects::test::writeBundleInfo;

// Checked at compile time, so a using-declaration that brought in the base constructor would stop
// the build. That constructor takes any control list and name, which would let a renderer exist
// with settings that are not this effect's.
static_assert(!std::is_constructible_v<WedgetrailRenderer, std::vector<HVControl>, std::string, const HVPreferences::Reader&>,
    "the base renderer's constructor is not offered by the effect");

// Stands in for the stored defaults. The lambda owns the map, so the reader stays usable after the
// caller's map is gone. An absent key gives an empty optional, which keeps "nothing stored" apart
// from "zero stored"; the settings tests use both.
HVPreferences::Reader storedValues(std::map<std::string, std::int64_t> stored)
{
    return [stored](const std::string& key) -> std::optional<platform::Value> {
        auto found = stored.find(key);
        if (found == stored.end())
            return std::nullopt;
        return platform::Value(found->second);
    };
}

// With no argument the map is empty, so the renderer runs on the initial values: a trail length of
// 300 and 50 frames per second. Most expected numbers below rest on those two.
std::shared_ptr<WedgetrailRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    return WedgetrailRenderer::make(nullptr, storedValues(std::move(stored)));
}

// Renders one frame and returns what was recorded. The compositing operation has to be set before
// render, because each operation is recorded with the state in force when it is drawn. The
// operations are returned by value and so outlive the context.
std::vector<RecordedOperation> draw(WedgetrailRenderer& renderer, platform::Rect rect, const HVFrame& frame,
    platform::CompositingOperation operation = platform::CompositingOperation::sourceOver)
{
    platform::RecordingGraphicsContext context(rect.size);
    context.setCompositingOperation(operation);
    // Declared after the context, so it is destroyed first, while the context it points to still
    // exists.
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame);
    return context.operations();
}

// Filters by kind and keeps the drawing order. Triangles are drawn from the oldest to the newest,
// so front() of the strokes is the oldest outline and back() the newest; several tests below pick
// the newest triangle that way.
std::vector<RecordedOperation> only(const std::vector<RecordedOperation>& operations, Kind kind)
{
    std::vector<RecordedOperation> found;
    for (const auto& operation : operations) {
        if (operation.kind == kind)
            found.push_back(operation);
    }
    return found;
}

// A frame at the effect's default rate, where the tick equals the index.
HVFrame at(std::uint64_t tick, std::uint64_t seed = 42)
{
    // Frame index, frames per second and seed. The 50 has to match the renderer's frame rate
    // setting: with a setting of 25, index 100 would give tick 50 instead of 100.
    return { tick, 50, seed };
}

// At this size the outlines have the minimum width: 640 / 1600 is 0.4, which is raised to 0.5.
const platform::Rect screen { { 0, 0 }, { 640, 400 } };

// --- Settings ---

TEST(WedgetrailSettings, ListTitlesRangesAndInitialValues)
{
    const auto& controls = wedgetrailControls();
    // Has to stop the test on failure, since the loop below uses the size of controls to index the
    // two rows of expected.
    ASSERT_EQ(controls.size(), 2u);
    const std::tuple<const char*, const char*, std::int64_t, std::int64_t, std::int64_t> expected[] = {
        { "WedgetrailEraseFreq", "Trail length", 10, 400, 300 },
        { "WedgetrailFrameRate", "Frames per second", 10, 60, 50 },
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& [key, title, lower, upper, initial] = expected[i];
        EXPECT_EQ(controls[i].key, key);
        EXPECT_EQ(controls[i].title, title);
        EXPECT_EQ(controls[i].kind, HVControl::Kind::integer(lower, upper)) << key;
        EXPECT_EQ(controls[i].initial, initial) << key;
        EXPECT_TRUE(controls[i].zeroIsMissing) << key;
        EXPECT_EQ(controls[i].initialText, "") << key;
        EXPECT_EQ(controls[i].offset, 0) << key;
        EXPECT_EQ(controls[i].suffix, "") << key;
    }
    // The core's copy for the about sheet comes from the same source.
    const auto* core = HVEffectControlLists::controls("Wedgetrail");
    // The pointer is dereferenced next, so a null list has to end the test here.
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->size(), controls.size());
    EXPECT_EQ(core->front().key, controls.front().key);
}

// A zero counts as missing before the range is applied: a stored trail length of 0 gives 300,
// whereas bounding it would have given 10. Other values outside the range are moved to the nearer
// end, so 5000 becomes 400 and a frame rate of 3 becomes 10.
TEST(WedgetrailSettings, NothingStoredOrZeroStoredGivesTheInitialValues)
{
    for (const auto& stored : { std::map<std::string, std::int64_t> {},
             std::map<std::string, std::int64_t> { { "WedgetrailEraseFreq", 0 }, { "WedgetrailFrameRate", 0 } } }) {
        auto renderer = makeRenderer(stored);
        EXPECT_EQ(renderer->preferences()["WedgetrailEraseFreq"], 300);
        EXPECT_EQ(renderer->framesPerSecond(), 50);
    }
    auto bounded = makeRenderer({ { "WedgetrailEraseFreq", 5000 }, { "WedgetrailFrameRate", 3 } });
    EXPECT_EQ(bounded->preferences()["WedgetrailEraseFreq"], 400);
    EXPECT_EQ(bounded->framesPerSecond(), 10);
}

TEST(WedgetrailSettings, PreferenceDomainIsFixedAndHoldsASpace)
{
    // The space sets this domain apart from the saver's bundle identifier, which ends in
    // "Wedgetrail". Changing either spelling would make the effect look for its settings in
    // another place.
    EXPECT_EQ(wedgetrailPreferenceDomain(), std::string(build::CollectionIdentifierPrefix) + ".savers.Wedge Trail");
}

// --- Drawing ---

TEST(WedgetrailRenderer, InvalidRectanglesDrawNothingNotEvenTheBackground)
{
    auto renderer = makeRenderer();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One rectangle for each way a size can be unusable: zero, negative zero, not a number and
    // infinite. Negative zero compares equal to zero, and every ordered comparison with NaN is
    // false, so a check written as "reject if width <= 0" would let NaN through. Tick 500 is past
    // the 290 at which the trail is full, so an accepted rectangle would record many operations.
    for (platform::Rect rect : { platform::Rect { { 0, 0 }, { 0, 400 } }, platform::Rect { { 0, 0 }, { 640, -0.0 } },
             platform::Rect { { 0, 0 }, { 640, nan } }, platform::Rect { { 0, 0 }, { inf, 400 } } })
        EXPECT_TRUE(draw(*renderer, rect, at(500)).empty()) << rect.width() << " x " << rect.height();
}

TEST(WedgetrailRenderer, BackgroundIsBlackWithTheContextsCompositingOperation)
{
    auto renderer = makeRenderer();
    for (auto operation : { platform::CompositingOperation::sourceOver, platform::CompositingOperation::copy }) {
        auto operations = draw(*renderer, screen, at(500), operation);
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations.front().kind, Kind::fillRect);
        EXPECT_EQ(operations.front().rect, screen);
        EXPECT_EQ(operations.front().fillColor, platform::Color::black());
        EXPECT_EQ(operations.front().compositingOperation, operation);
        // Triangles are recorded as fillPath and strokePath, so the background is the one fillRect
        // of a frame. It comes first, as otherwise it would cover the trail.
        EXPECT_EQ(only(operations, Kind::fillRect).size(), 1u);
    }
}

// One trail length and what follows from it. The step is the distance in ticks between
// neighbouring triangles, oldest is the greatest age drawn, and strength is the alpha of a fill
// before fading.
struct TrailCase {
    std::int64_t length;
    std::uint64_t step;
    std::size_t triangles;
    std::size_t fills;
    std::uint64_t oldest;
    double strength;
};

// Long after the start every age of the trail is drawn.
TEST(WedgetrailRenderer, TrailLengthSetsStepTrianglesFillsAndStrength)
{
    // The rows fit a step of length / 32 rounded up, which keeps the trail at 32 triangles or
    // fewer. For 400 that is 12.5, so 13; 400 / 13 rounded up gives 31 triangles, the oldest at 30
    // * 13 = 390, and every fourth filled makes 8. The strengths fit 0.14 per step with a ceiling
    // of 0.65: 0.14 for step 1, 0.28 for step 2, and 0.65 for 10 and 13. Lengths 32 and 33 sit on
    // both sides of a change of step.
    const TrailCase cases[] = {
        { 300, 10, 30, 8, 290, 0.65 },
        { 10, 1, 10, 3, 9, 0.14 },
        { 400, 13, 31, 8, 390, 0.65 },
        { 32, 1, 32, 8, 31, 0.14 },
        { 33, 2, 17, 5, 32, 0.28 },
    };
    for (const TrailCase& c : cases) {
        SCOPED_TRACE(c.length);
        const auto trail = WedgetrailRenderer::trail(100000, c.length);
        EXPECT_EQ(trail.step, c.step);
        ASSERT_EQ(trail.ages.size(), c.triangles);
        // Ages run from the oldest down to 0, which is also the drawing order, so newer triangles
        // cover older ones.
        EXPECT_EQ(trail.ages.front(), c.oldest);
        EXPECT_EQ(trail.ages.back(), 0u);
        EXPECT_DOUBLE_EQ(trail.fillStrength, c.strength);

        // The same figures again through render, which shows that it reads the stored length and
        // draws one outline for each age of the trail.
        auto renderer = makeRenderer({ { "WedgetrailEraseFreq", c.length } });
        auto operations = draw(*renderer, screen, at(100000));
        EXPECT_EQ(only(operations, Kind::strokePath).size(), c.triangles);
        EXPECT_EQ(only(operations, Kind::fillPath).size(), c.fills);
    }
}

TEST(WedgetrailRenderer, FillsAreEveryFourthTriangleCountedFromTheNewest)
{
    const auto trail = WedgetrailRenderer::trail(100000, 300);
    std::vector<std::uint64_t> filled;
    for (std::uint64_t age : trail.ages) {
        if (WedgetrailRenderer::filled(age, trail.step))
            filled.push_back(age);
    }
    // With a step of 10, a filled triangle has an age divisible by 40. Counting from the newest
    // means that age 0 is always filled, while the oldest, at 290, is not. Counting from the
    // oldest would make the filled places shift while the trail is still growing.
    EXPECT_EQ(filled, (std::vector<std::uint64_t> { 280, 240, 200, 160, 120, 80, 40, 0 }));
}

// The trail grows by one triangle every step until it holds all its ages.
TEST(WedgetrailRenderer, TrailGrowsFromASingleTriangleAtTickZero)
{
    // An age is drawn once the tick has reached it: tick 95 has the ages 0 to 90, which are 10
    // triangles, and tick 290 adds the thirtieth and last. This also keeps tick - age from going
    // below zero in unsigned arithmetic.
    const std::pair<std::uint64_t, std::size_t> cases[] = { { 0, 1 }, { 9, 1 }, { 10, 2 }, { 95, 10 }, { 289, 29 }, { 290, 30 }, { 5000, 30 } };
    for (auto [tick, triangles] : cases)
        EXPECT_EQ(WedgetrailRenderer::trail(tick, 300).ages.size(), triangles) << tick;

    auto renderer = makeRenderer();
    auto operations = draw(*renderer, screen, at(0));
    auto strokes = only(operations, Kind::strokePath);
    auto fills = only(operations, Kind::fillPath);
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_DOUBLE_EQ(strokes[0].strokeColor.alpha(), 0.5);
    // At tick 0 the ramp is 0, so the fill is invisible but still recorded. The number of fills
    // therefore depends on the ages alone and not on the ramp.
    EXPECT_EQ(fills[0].fillColor.alpha(), 0.0);
}

// Outlines fade linearly from 0.5; fills from the fill strength, ramping up
// over the first four steps of the saver.
TEST(WedgetrailRenderer, AlphasFadeTowardTheTrailsEnd)
{
    auto renderer = makeRenderer();
    const auto ph = WedgetrailRenderer::phases(42);
    // Three stages of the start. At tick 20 the newest fill is half way up its ramp. At tick 40
    // there are two fills: age 40 has a ramp of 0 and age 0 has reached 1. At tick 777 the trail
    // is full and even age 280 is past the ramp.
    for (std::uint64_t tick : { 20u, 40u, 777u }) {
        SCOPED_TRACE(tick);
        const auto trail = WedgetrailRenderer::trail(tick, 300);
        auto operations = draw(*renderer, screen, at(tick));
        auto strokes = only(operations, Kind::strokePath);
        auto fills = only(operations, Kind::fillPath);
        ASSERT_EQ(strokes.size(), trail.ages.size());
        std::size_t fill = 0;
        for (std::size_t i = 0; i < trail.ages.size(); ++i) {
            const std::uint64_t age = trail.ages[i];
            const double tau = WedgetrailRenderer::time(tick, age);
            const double fade = (300.0 - static_cast<double>(age)) / 300.0;
            // Colours are compared exactly, so the alpha is computed in this order of operations.
            // Writing 0.5 * fade would divide first and could round to another last bit. The fill
            // alpha below has a tolerance and can use fade.
            EXPECT_EQ(strokes[i].strokeColor, HVGeometry::color(0.1 * tau, 0.5 * (300.0 - static_cast<double>(age)) / 300.0)) << age;
            const auto corner = WedgetrailRenderer::corners(screen, ph, tau);
            ASSERT_EQ(strokes[i].path.elements().size(), 4u);
            EXPECT_EQ(strokes[i].path.elements()[0].points[0], corner[0]);
            EXPECT_EQ(strokes[i].path.elements()[2].points[0], corner[2]);
            if (!WedgetrailRenderer::filled(age, trail.step))
                continue;
            ASSERT_LT(fill, fills.size());
            // The ramp follows tick - age, the moment the triangle belongs to, and not the tick of
            // the frame. 40 is four steps of 10. A triangle thus keeps its ramp value while it
            // ages, and just the fade changes.
            const double ramp = std::min(static_cast<double>(tick - age) / 40.0, 1.0);
            EXPECT_NEAR(fills[fill].fillColor.alpha(), fade * 0.65 * ramp, 1e-12) << age;
            // A filled triangle uses the same path for its inside and its outline. Since fills
            // holds the filled triangles alone, it has its own counter, and the check after the
            // loop makes sure none is left over.
            EXPECT_EQ(fills[fill].path, strokes[i].path);
            ++fill;
        }
        EXPECT_EQ(fill, fills.size());
    }
    // Half way through the ramp the newest fill is at half strength.
    auto fills = only(draw(*renderer, screen, at(20)), Kind::fillPath);
    ASSERT_FALSE(fills.empty());
    EXPECT_NEAR(fills.back().fillColor.alpha(), 0.65 * 0.5, 1e-12);
}

TEST(WedgetrailRenderer, LineWidthFollowsTheWidthWithAMinimumOfHalfAPoint)
{
    // The expected width is the rectangle's width / 1600, and at least 0.5: 1920 gives 1.2, and
    // 799 gives just under 0.5 and is raised. The height plays no part.
    const std::pair<platform::Size, double> cases[] = { { { 1600, 1000 }, 1.0 }, { { 1920, 1080 }, 1.2 }, { { 799, 600 }, 0.5 }, { { 200, 100 }, 0.5 } };
    auto renderer = makeRenderer();
    for (auto [size, width] : cases) {
        const platform::Rect rect { { 0, 0 }, size };
        EXPECT_DOUBLE_EQ(WedgetrailRenderer::lineWidth(rect), width) << size.width;
        for (const auto& stroke : only(draw(*renderer, rect, at(333)), Kind::strokePath)) {
            EXPECT_DOUBLE_EQ(stroke.lineWidth(), width) << size.width;
            EXPECT_EQ(stroke.strokeStyle.cap, platform::LineCap::butt);
        }
    }
}

TEST(WedgetrailRenderer, CornersStayInTheCentralPartOfTheRectangle)
{
    const platform::Rect offset { { 100, -50 }, { 640, 400 } };
    // Corners keep within 0.46 of the width and height on either side of the centre. Here the
    // centre is (420, 150), so x runs from 125.6 to 714.4 and y from -34 to 334. The origin is not
    // zero, so code that forgot to add it would fail.
    const platform::Rect central { { offset.midX() - 0.46 * 640, offset.midY() - 0.46 * 400 }, { 0.92 * 640, 0.92 * 400 } };
    for (std::uint64_t seed : { 1u, 99u, 123456u }) {
        auto renderer = makeRenderer();
        for (std::uint64_t tick : { 0u, 400u, 12345u, 999999u }) {
            for (const auto& stroke : only(draw(*renderer, offset, at(tick, seed)), Kind::strokePath)) {
                const platform::Rect box = stroke.path.boundingBox();
                EXPECT_GE(box.minX(), central.minX() - 1e-9);
                EXPECT_LE(box.maxX(), central.maxX() + 1e-9);
                EXPECT_GE(box.minY(), central.minY() - 1e-9);
                EXPECT_LE(box.maxY(), central.maxY() + 1e-9);
            }
        }
    }
}

TEST(WedgetrailRenderer, PhasesAreSixDrawsFromTheFramesSeed)
{
    HVRandom g(7);
    const auto ph = WedgetrailRenderer::phases(7);
    // The comparison is exact, so the phases have to be taken from the generator one after
    // another, in array order and with this same arithmetic. An additional draw before or between
    // them would change the picture for every seed.
    for (double phase : ph)
        EXPECT_EQ(phase, g.unit() * 2 * std::numbers::pi);
    auto renderer = makeRenderer();
    EXPECT_NE(only(draw(*renderer, screen, at(500, 7)), Kind::strokePath).back().path,
        only(draw(*renderer, screen, at(500, 8)), Kind::strokePath).back().path);
}

// The clock is the effect's own frame rate: with the frame's rate equal to
// the setting the tick is the frame index.
TEST(WedgetrailRenderer, ClockCountsTicksAtTheFrameRateSetting)
{
    auto at25 = makeRenderer({ { "WedgetrailFrameRate", 25 } });
    auto at50 = makeRenderer();
    auto newest = [](WedgetrailRenderer& renderer, const HVFrame& frame) {
        return only(draw(renderer, screen, frame), Kind::strokePath).back().path;
    };
    EXPECT_EQ(newest(*at25, { 100, 25, 3 }), newest(*at50, { 100, 50, 3 }));
    // A frame paced at 25 per second for a 50-tick clock is two ticks on.
    EXPECT_EQ(newest(*at50, { 100, 25, 3 }), newest(*at50, { 200, 50, 3 }));
    EXPECT_NE(newest(*at50, { 100, 50, 3 }), newest(*at50, { 101, 50, 3 }));
}

// The age is subtracted before the tick is wrapped: 1,000,010 - 20 is 999,990, still before the
// restart, so the old triangles of a trail keep their places while the newest have started over.
// Wrapping first would give 10 - 20, which is below zero in unsigned arithmetic.
TEST(WedgetrailRenderer, PhaseTimeStartsOverAfterAMillionTicks)
{
    EXPECT_EQ(WedgetrailRenderer::time(1'000'000, 0), 0.0);
    EXPECT_DOUBLE_EQ(WedgetrailRenderer::time(999'999, 0), 999'999 * 0.008);
    EXPECT_DOUBLE_EQ(WedgetrailRenderer::time(1'000'010, 20), 999'990 * 0.008);
    auto renderer = makeRenderer();
    auto newest = [&](std::uint64_t tick) { return only(draw(*renderer, screen, at(tick)), Kind::strokePath).back().path; };
    EXPECT_EQ(newest(1'000'000), newest(0));
    EXPECT_EQ(newest(3'000'123), newest(123));
}

// At this value tick + 1 would wrap to 0, and index * 50 does not fit in 64 bits. The trail must
// still have all 30 triangles, which rules out both shortcuts when counting the ages or converting
// the frame index.
TEST(WedgetrailRenderer, TheLargestTickStillDrawsTheWholeTrail)
{
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(WedgetrailRenderer::trail(largest, 300).ages.size(), 30u);
    auto renderer = makeRenderer();
    EXPECT_EQ(only(draw(*renderer, screen, { largest, 50, 1 }), Kind::strokePath).size(), 30u);
}

// Each call draws into a new bitmap, so two results can differ through the renderer or the frame
// but not through pixels left from an earlier drawing.
std::vector<std::uint8_t> pixels(WedgetrailRenderer& renderer, const HVFrame& frame)
{
    auto bitmap = platform::BitmapContext::make(96, 60);
    platform::CurrentGraphicsContext current(bitmap.get());
    renderer.render(bitmap->bounds(), frame);
    return bitmap->unpremultipliedRGBA();
}

// Drawn into a bitmap, the fills and outlines go through the raster layer:
// against the previous drawing (each triangle filled and stroked as a path)
// the picture keeps its light and hardly a pixel moves far (translucent
// outlines hide the mitred tips; the fills' insides are the very bytes).
TEST(WedgetrailRenderer, PictureMatchesStrokingEachOutlineAsAPath)
{
    // The two lengths give the two kinds of trail: 10 has a step of 1 and faint fills, 300 has a
    // step of 10 and fills at full strength.
    for (std::int64_t length : { 10, 300 }) {
        auto renderer = makeRenderer({ { "WedgetrailEraseFreq", length } });
        const auto difference = effects::test::differenceFromPlainDrawing(*renderer, at(1000), { 640, 400 });
        EXPECT_NEAR(difference.lightRatio, 1.0, 0.02) << length;
        EXPECT_LE(difference.farPixels, 4) << length;
    }
}

// The triangles of a trail overlap: shown in a window, a frame must cost at
// most their common bounds, each pixel once, not each triangle's rectangle
// (at full HD that was eight screens copied and sent a frame), and every
// pixel that changed must be sent.
TEST(WedgetrailRenderer, AFrameSendsAtMostTheTrailsBoundsOnce)
{
    auto renderer = makeRenderer();
    auto bitmap = platform::BitmapContext::make(960, 540);
    platform::CurrentGraphicsContext current(bitmap.get());
    // A first picture to compare with. Later frames are drawn over the previous one in the same
    // bitmap, so both the places a triangle left and those it moved to have to be counted as
    // changed.
    renderer->render(bitmap->bounds(), at(1000));
    for (std::uint64_t tick : { 1001u, 1002u, 1200u }) {
        // The mark and the copy of the pixels have to be taken before the render, so that both
        // describe the same starting state.
        const platform::DamageMark mark = bitmap->damageMark();
        const auto before = bitmap->unpremultipliedRGBA();
        renderer->render(bitmap->bounds(), at(tick));
        const platform::DamageRegion changed = bitmap->damageSince(mark);
        // The rectangles do not overlap, so their areas can be added up without counting a pixel
        // twice. The sum can then be compared with the area of the common bounds.
        const std::vector<platform::PixelRect> sent = changed.disjointRects();
        std::int64_t area = 0;
        for (const platform::PixelRect& rect : sent)
            area += rect.area();
        EXPECT_LE(area, changed.bounds().area()) << tick;
        EXPECT_LT(changed.bounds().area(), std::int64_t(960) * 540) << tick;
        const auto after = bitmap->unpremultipliedRGBA();
        for (int y = 0; y < 540; ++y) {
            for (int x = 0; x < 960; ++x) {
                // Rows lie one after another with four bytes a pixel: x = 3, y = 2 starts at byte
                // (2 * 960 + 3) * 4 = 7692. Pixels with four equal bytes are skipped, as they need
                // not be sent.
                const std::size_t i = (std::size_t(y) * 960 + std::size_t(x)) * 4;
                if (std::equal(before.begin() + std::ptrdiff_t(i), before.begin() + std::ptrdiff_t(i + 4), after.begin() + std::ptrdiff_t(i)))
                    continue;
                const platform::PixelRect pixel { x, y, x + 1, y + 1 };
                ASSERT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const platform::PixelRect& r) { return r.contains(pixel); })) << tick << ": " << x << ", " << y;
            }
        }
    }
}

TEST(WedgetrailRenderer, SameFrameGivesTheSamePictureInAnyOrder)
{
    auto renderer = makeRenderer();
    // The frames drawn in between have another tick and another seed. If the renderer carried
    // anything over from one frame to the next, the repeated picture would differ; the new
    // renderer below shows that no warm-up is needed either.
    const auto first = pixels(*renderer, at(4321, 9));
    (void)pixels(*renderer, at(17, 9));
    (void)pixels(*renderer, at(900000, 5));
    EXPECT_EQ(pixels(*renderer, at(4321, 9)), first);
    EXPECT_EQ(pixels(*makeRenderer(), at(4321, 9)), first);
    EXPECT_NE(pixels(*renderer, at(4322, 9)), first);
    // Something besides black was drawn.
    bool coloured = false;
    // Looks at red, green and blue and leaves out the fourth byte, alpha, which is not zero on an
    // opaque black background either.
    for (std::size_t i = 0; i + 3 < first.size(); i += 4)
        coloured = coloured || first[i] > 0 || first[i + 1] > 0 || first[i + 2] > 0;
    EXPECT_TRUE(coloured);
}

// --- The saver ---

fs::path builtWedgetrailSaver()
{
    return fs::path(HV_BUILD_ROOT) / "Savers" / "Wedgetrail.saver";
}

fs::path builtWedgetrailEffectImage()
{
    return builtWedgetrailSaver() / "Contents" / "PlugIns" / "Implementation.bundle" / "Contents" / "MacOS" / "WedgetrailEffect";
}

TEST(WedgetrailSaver, IsAssembledWithItsLauncherEffectAndStrings)
{
    // Opens the finished bundle in the build folder, so the saver has to be built before this test
    // runs.
    auto saver = platform::Bundle::open(builtWedgetrailSaver().string());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->bundleIdentifier(), std::string(build::CollectionIdentifierPrefix) + ".savers.Wedgetrail");
    EXPECT_NE(saver->bundleIdentifier(), wedgetrailPreferenceDomain());
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    // The path is optional and is dereferenced in the next lines, so it must be present to go on.
    ASSERT_TRUE(saver->executablePath());
    EXPECT_EQ(fs::path(*saver->executablePath()).filename(), "WedgetrailLauncher");
    EXPECT_TRUE(fs::exists(*saver->executablePath()));
    EXPECT_TRUE(saver->pathForResource("Compatibility", "json"));
    // The strings table repeats the titles of the control list, so a title changed in one place
    // has to be changed in the other.
    EXPECT_EQ(saver->localizedString("WedgetrailEraseFreq", "", "Saver"), "Trail length");
    EXPECT_EQ(saver->localizedString("WedgetrailFrameRate", "", "Saver"), "Frames per second");
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    // The outer bundle names SaverEntryView as its class and the inner one names WedgetrailView.
    // The loading tests below look up the inner name.
    EXPECT_EQ(implementation->principalClassName(), "WedgetrailView");
    EXPECT_TRUE(fs::exists(builtWedgetrailEffectImage()));
}

// Views made by the host's path, from copies of the built effect image
// installed in savers of our own, with the defaults in a folder of the test.
class WedgetrailViewLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned. The optional keeps "not set" apart from "set to an empty value", so TearDown
        // can restore either.
        m_previousConfig = previous ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (m_folder.path() / "config").c_str(), 1);
    }

    void TearDown() override
    {
        if (m_previousConfig)
            ::setenv("XDG_CONFIG_HOME", m_previousConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // Installs a copy of the effect image in `saver` (given `identifier`, none
    // when empty) and creates its principal view by class name.
    std::shared_ptr<HVConfiguredSaverView> installAndMake(const std::string& saver, const std::string& identifier)
    {
        writeBundleInfo(m_folder.path() / saver, identifier);
        const fs::path bundle = m_folder.path() / saver / "Contents/PlugIns/Implementation.bundle";
        writeBundleInfo(bundle, "com.example.effect");
        const fs::path image = bundle / "Contents/MacOS/WedgetrailEffect";
        fs::create_directories(image.parent_path());
        // copy_file throws when the target exists, so a saver name can be used once in a test.
        // Each saver gets its own file, and so its own path for the loader.
        fs::copy_file(builtWedgetrailEffectImage(), image);
        // The loader and the class lookup get the same resolved path. Two installed copies both
        // provide a class called WedgetrailView, and the path tells them apart; a temporary folder
        // reached through a symbolic link would otherwise have two spellings.
        const std::string path = fs::canonical(image).string();
        if (!platform::DynamicLoader::open(path).hasValue())
            return nullptr;
        auto viewClass = platform::Runtime::shared().lookupClass("WedgetrailView", path);
        if (!viewClass)
            return nullptr;
        auto view = platform::Runtime::shared().instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, false));
        // Has to come before the static cast below, which does not check the type itself.
        if (!view || !platform::Runtime::shared().objectDerives(*view, HVConfiguredSaverView::className))
            return nullptr;
        return std::static_pointer_cast<HVConfiguredSaverView>(view);
    }

private:
    // Made anew for every test, so settings saved by one test cannot reach another. TearDown
    // restores the environment before this member is destroyed.
    TemporaryDirectory m_folder;
    std::optional<std::string> m_previousConfig;
};

TEST_F(WedgetrailViewLoading, ASaverWithoutIdentifierGivesNoViewDespiteTheFixedDomain)
{
    // A null pointer also stands for a failed load or an unknown class. The next test takes the
    // same steps with an identifier and does get a view, so the difference lies in the identifier.
    EXPECT_EQ(installAndMake("Anonymous.saver", ""), nullptr);
}

// Settings saved through one saver's options sheet land in the fixed domain
// and are what a second saver on the same effect reads; values in a saver's
// own bundle-identifier domain are never read.
TEST_F(WedgetrailViewLoading, TwoSaversShareTheFixedDomain)
{
    auto first = installAndMake("First.saver", "com.example.first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->runtimeClassName(), "WedgetrailView");
    auto form = first->makeOptionsContent();
    ASSERT_TRUE(form);
    platform::UITestDriver driver(*form);
    ASSERT_TRUE(driver.dragSlider("WedgetrailEraseFreq", 120)) << driver.lastError();
    // Moving the slider changes the form; applyOptions stores the value and updates the running
    // effect, which is why the preferences are read after it.
    first->applyOptions();
    EXPECT_EQ(first->effect()->preferences()["WedgetrailEraseFreq"], 120);

    auto fixed = platform::ScreenSaverDefaults::defaultsForModuleWithName(wedgetrailPreferenceDomain());
    EXPECT_EQ(fixed->objectForKey("WedgetrailEraseFreq"), platform::Value(std::int64_t { 120 }));
    EXPECT_TRUE(platform::ScreenSaverDefaults::defaultsForModuleWithName("com.example.first")->dictionaryRepresentation().empty());

    auto own = platform::ScreenSaverDefaults::defaultsForModuleWithName("com.example.second");
    // A decoy: if the second saver read the domain of its own identifier, it would show 50, and if
    // it read nothing it would show 300. It is written and synchronized before the view is made,
    // so that it is there to be found.
    own->setInteger(50, "WedgetrailEraseFreq");
    ASSERT_TRUE(own->synchronize());

    auto second = installAndMake("Second.saver", "com.example.second");
    ASSERT_TRUE(second);
    // 120 comes from the first saver, through the fixed domain on disk; the two views come from
    // different copies of the image.
    EXPECT_EQ(second->effect()->preferences()["WedgetrailEraseFreq"], 120);
    auto* opened = dynamic_cast<platform::ScreenSaverDefaults*>(second->defaults().get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->moduleName(), wedgetrailPreferenceDomain());
}

} // namespace
} // namespace hv::WedgetrailTests
