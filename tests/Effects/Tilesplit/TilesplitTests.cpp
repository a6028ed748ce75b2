/*
 * Tests how stored settings are read, repaired and saved, how a frame and rectangle become tiles,
 * how the tiles are painted, and how the option panel changes the settings. Settings are read
 * through a lookup function, so a plain map or in-memory defaults can stand in for a store. A
 * frame's index, rate and the interval give a pattern number, and with the seed and rectangle that
 * number decides the layout. Painting is checked through recorded operations and through bitmaps,
 * including one bitmap kept between frames, where only damaged parts need painting again.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "EffectDefinitions/TilesplitDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UITestDriver.h"
#include "Tilesplit/TilesplitOptions.h"
#include "Tilesplit/TilesplitRenderer.h"
#include "Tilesplit/TilesplitView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace hv::TilesplitTests {
namespace {

using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using effects::test::TemporaryDirectory;

// The map is captured by value, so the reader stays usable after the argument is gone. A key that
// is not in the map gives an empty optional, the same as a setting never stored.
TilesplitSettings::Reader stored(std::map<std::string, platform::Value> values)
{
    return [values](const std::string& key) -> std::optional<platform::Value> {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

// Two kinds of repair are told apart: a usable number outside the range moves to the nearest
// limit, 10 or 10000 ms, while a value that is no usable number falls back to the default of 2000
// ms.
TEST(TilesplitSettings, ReadsWithRepair)
{
    struct Case {
        const char* name;
        std::optional<platform::Value> interval;
        std::int64_t milliseconds;
    };
    // Stored values are seconds: 1.2345 is 1234.5 ms and rounds to 1235. Text must be a number
    // from its first character to its last. Text too small to represent becomes a zero and is
    // raised to 10, but text too large becomes infinite and gets the default. The literal with the
    // zero byte is split so that the digit 1 is not read as part of the octal escape, and its
    // length of 5 keeps what follows the zero.
    const Case cases[] = {
        { "nothing", std::nullopt, 2000 },
        { "below the range", platform::Value(0.0004), 10 },
        { "above the range", platform::Value(60.0), 10000 },
        { "rounded half away", platform::Value(1.2345), 1235 },
        { "an integer", platform::Value(std::int64_t { 3 }), 3000 },
        { "a Boolean", platform::Value(true), 2000 },
        { "text", platform::Value("0.5"), 500 },
        { "text with a plus", platform::Value("+0.25"), 250 },
        { "text with a leading space", platform::Value(" 0.5"), 2000 },
        { "text left over", platform::Value("0.5s"), 2000 },
        { "text inf", platform::Value("inf"), 2000 },
        { "text nan", platform::Value("nan"), 2000 },
        // Out of range the parse gives the nearest value it can hold.
        { "text that underflows", platform::Value("1e-999"), 10 },
        { "text that underflows below zero", platform::Value("-1e-999"), 10 },
        { "text that overflows", platform::Value("1e999"), 2000 },
        { "a subnormal text", platform::Value("4.9e-324"), 10 },
        { "hexadecimal text", platform::Value("0x1.8p1"), 3000 },
        { "hexadecimal text with a sign", platform::Value("+0x.8"), 500 },
        { "hexadecimal text that underflows", platform::Value("0x1p-99999"), 10 },
        { "text with a zero byte inside", platform::Value(std::string("0.5\0" "1", 5)), 2000 },
        { "text with a leading tab", platform::Value("\t0.5"), 2000 },
        { "empty text", platform::Value(""), 2000 },
        { "not finite", platform::Value(std::numeric_limits<double>::infinity()), 2000 },
        { "another type", platform::Value(platform::Value::Array {}), 2000 },
    };
    for (const Case& c : cases) {
        std::map<std::string, platform::Value> values;
        // A case without a value leaves the key out of the map altogether, which tests an absent
        // setting rather than an empty one.
        if (c.interval)
            values[TilesplitSettings::intervalKey] = *c.interval;
        EXPECT_EQ(TilesplitSettings(stored(values)).milliseconds, c.milliseconds) << c.name;
    }
}

// The switch is stricter about text than the interval is: "0.5" is accepted as an interval, but
// "1" does not turn the classic scale on.
TEST(TilesplitSettings, ClassicScaleReadsAnyNumberAndNothingElse)
{
    EXPECT_FALSE(TilesplitSettings(stored({})).classicScale);
    EXPECT_TRUE(TilesplitSettings(stored({ { TilesplitSettings::classicKey, platform::Value(true) } })).classicScale);
    EXPECT_TRUE(TilesplitSettings(stored({ { TilesplitSettings::classicKey, platform::Value(std::int64_t { 1 }) } })).classicScale);
    EXPECT_FALSE(TilesplitSettings(stored({ { TilesplitSettings::classicKey, platform::Value("1") } })).classicScale);
    // The same Boolean that is no interval is a classic switch.
    const TilesplitSettings both(stored({ { TilesplitSettings::intervalKey, platform::Value(true) },
        { TilesplitSettings::classicKey, platform::Value(true) } }));
    EXPECT_EQ(both.milliseconds, 2000);
    EXPECT_TRUE(both.classicScale);
}

// The slider is logarithmic: milliseconds are 10 * 10^(3 * position), so each third of its length
// is a factor of ten. The default of 2000 sits at log10(200) / 3, about 0.7670, and the middle
// gives 316.2, rounded to 316.
TEST(TilesplitSettings, SliderMapsThreeDecadesBothWays)
{
    EXPECT_NEAR(TilesplitSettings().sliderPosition(), 0.7670, 1e-4);
    struct Case {
        double position;
        std::int64_t milliseconds;
    };
    // Finite positions outside 0 to 1 are held to the nearest end, but NaN and infinity give the
    // default interval, so infinity does not act as a very large position.
    const Case cases[] = {
        { 0, 10 }, { 1.0 / 3, 100 }, { 0.5, 316 }, { 2.0 / 3, 1000 }, { 1, 10000 }, { 2, 10000 }, { -1, 10 },
        { std::numeric_limits<double>::quiet_NaN(), 2000 }, { std::numeric_limits<double>::infinity(), 2000 },
    };
    for (const Case& c : cases) {
        TilesplitSettings settings;
        settings.setSliderPosition(c.position);
        EXPECT_EQ(settings.milliseconds, c.milliseconds) << c.position;
        // Only positions inside the range can be read back; 2 would come back as 1. The tolerance
        // is needed because whole milliseconds lose a little: 316 ms reads back as about 0.4999
        // instead of 0.5.
        if (std::isfinite(c.position) && c.position >= 0 && c.position <= 1) {
            EXPECT_NEAR(settings.sliderPosition(), c.position, 1e-3) << c.position;
        }
    }
}

TEST(TilesplitSettings, SavesSecondsAndTheSwitchAndSynchronizes)
{
    auto defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.tilesplit");
    TilesplitSettings settings;
    settings.milliseconds = 1235;
    settings.classicScale = true;
    ASSERT_TRUE(settings.save(*defaults));
    EXPECT_EQ(defaults->objectForKey(TilesplitSettings::intervalKey), platform::Value(1.235));
    EXPECT_EQ(defaults->objectForKey(TilesplitSettings::classicKey), platform::Value(true));
    // Reads the saved values through the same kind of lookup as real settings, so a change of
    // unit, key or type on only one side of the round trip makes this fail.
    EXPECT_EQ(TilesplitSettings([&](const std::string& key) { return defaults->objectForKey(key); }), settings);
}

// The default rate of 35 with the default interval of 2000 ms makes a pattern last 70 frames; the
// frame numbers in the tests below are chosen around multiples of 70.
HVFrame frame(std::uint64_t index, std::int64_t rate = 35, std::uint64_t seed = 42)
{
    return { index, rate, seed };
}

// The pattern number is index * 1000 / (rate * milliseconds), rounded down. At 35 frames a second
// and 2000 ms the divisor is 70000, so frame 69 is still pattern 0 and frame 70 starts pattern 1.
// A rate of 0 has to give pattern 0 instead of a division by zero.
TEST(TilesplitRenderer, PatternNumberFollowsFramesRateAndInterval)
{
    TilesplitRenderer renderer;
    EXPECT_EQ(renderer.patternIndex(frame(0)), 0u);
    EXPECT_EQ(renderer.patternIndex(frame(69)), 0u);
    EXPECT_EQ(renderer.patternIndex(frame(70)), 1u);
    EXPECT_EQ(renderer.patternIndex(frame(70, 0)), 0u);
    EXPECT_EQ(renderer.patternIndex(frame(70, 241)), 0u);
    // Multiplying the largest index by 1000 would overflow 64 bits. The expected value therefore
    // divides by 240 * 2000 = 480000 first and handles the remainder separately, which gives the
    // same rounded-down result.
    EXPECT_EQ(renderer.patternIndex(frame(std::numeric_limits<std::uint64_t>::max(), 240)),
        std::numeric_limits<std::uint64_t>::max() / 480000 * 1000 + (std::numeric_limits<std::uint64_t>::max() % 480000) * 1000 / 480000);
    // A 10 ms interval needs 100 frames a second for every pattern to be shown. At 29 ms, about
    // 34.5 patterns a second, the 35 frames also used for long intervals are enough.
    TilesplitSettings fast;
    fast.milliseconds = 10;
    EXPECT_EQ(TilesplitRenderer(fast).framesPerSecond(), 100);
    fast.milliseconds = 29;
    EXPECT_EQ(TilesplitRenderer(fast).framesPerSecond(), 35);
    EXPECT_EQ(renderer.framesPerSecond(), 35);
}

// Tiles that neither overlap nor leave gaps add up to the area of the rectangle they were cut
// from.
double area(const std::vector<TilesplitRenderer::Tile>& tiles)
{
    double sum = 0;
    for (const auto& tile : tiles)
        sum += tile.rect.width() * tile.rect.height();
    return sum;
}

TEST(TilesplitRenderer, LayoutCoversTheRectangleWithHuesNearOneBase)
{
    TilesplitRenderer renderer;
    const platform::Rect rect { 0, 0, 1920, 1080 };
    // The largest 64-bit seed is included so that arithmetic on the seed is also tried at its
    // upper end.
    for (std::uint64_t seed : { 1ull, 42ull, 0xFFFFFFFFFFFFFFFFull }) {
        const auto tiles = renderer.tiles(rect, frame(0, 35, seed));
        ASSERT_FALSE(tiles.empty());
        EXPECT_LE(tiles.size(), 4096u);
        EXPECT_NEAR(area(tiles), 1920.0 * 1080.0, 1e-3);
        for (const auto& a : tiles) {
            // Around the colour circle, every hue lies within 1/16 of every other's base.
            const double d = std::fabs(a.hue - tiles.front().hue);
            // Hue wraps around, so 0.98 and 0.02 are 0.04 apart, not 0.96; taking the smaller of d
            // and 1 - d measures the short way. Two hues that are each within 1/16 of a common
            // base can differ by at most 1/8, with a little room for rounding.
            EXPECT_LE(std::min(d, 1 - d), 0.125 + 1e-9);
            EXPECT_GE(a.hue, 0);
            EXPECT_LT(a.hue, 1);
        }
    }
}

// Compares the numbers exactly, as equal input must give equal bits. Passing both end iterators
// makes lists of different length unequal, where the three-iterator form could read past the
// shorter one.
bool sameTiles(const std::vector<TilesplitRenderer::Tile>& a, const std::vector<TilesplitRenderer::Tile>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const auto& x, const auto& y) { return x.rect == y.rect && x.hue == y.hue; });
}

TEST(TilesplitRenderer, SameKeyGivesTheSameTilesWhateverCameBefore)
{
    const platform::Rect rect { 0, 0, 640, 480 };
    TilesplitRenderer fresh;
    // Held as a copy, so later calls on the same renderer cannot change what is compared. Frame
    // 200 is pattern 2.
    const auto expected = fresh.tiles(rect, frame(200));
    TilesplitRenderer used;
    (void)used.tiles(rect, frame(5000));
    (void)used.tiles({ 0, 0, 100, 100 }, frame(200));
    // The two calls before this one differ from it first in pattern and then in rectangle. A
    // layout remembered for the wrong pattern or size would be returned here.
    const auto again = used.tiles(rect, frame(200));
    EXPECT_TRUE(sameTiles(again, expected));
    // Another pattern is another layout.
    EXPECT_FALSE(sameTiles(fresh.tiles(rect, frame(70)), expected));
}

TEST(TilesplitRenderer, SmallAndUnusableRectangles)
{
    TilesplitRenderer renderer;
    // A 3 x 3 square is split once, into halves of 1.5 x 3 or 3 x 1.5; the direction depends on
    // the layout's random choices, so both are accepted. A 1 x 1 square stays whole.
    const auto three = renderer.tiles({ 0, 0, 3, 3 }, frame(0));
    ASSERT_EQ(three.size(), 2u);
    EXPECT_TRUE((three[0].rect.size == platform::Size { 1.5, 3 }) || (three[0].rect.size == platform::Size { 3, 1.5 }));
    EXPECT_EQ(renderer.tiles({ 0, 0, 1, 1 }, frame(0)).size(), 1u);
    const double inf = std::numeric_limits<double>::infinity();
    // Width 0, infinity and NaN must each end in an empty layout rather than in endless splitting
    // or tiles with unusable sizes.
    for (platform::Rect bad : { platform::Rect { 0, 0, 0, 100 }, platform::Rect { 0, 0, inf, 100 },
             platform::Rect { 0, 0, std::nan(""), 100 } })
        EXPECT_TRUE(renderer.tiles(bad, frame(0)).empty());
    // A rate of 0 gives no tiles even for a good rectangle, although the pattern number for that
    // rate is 0.
    EXPECT_TRUE(renderer.tiles({ 0, 0, 100, 100 }, frame(0, 0)).empty());
    // A huge rectangle stops at the split limit.
    EXPECT_LE(renderer.tiles({ 0, 0, 1e300, 1e300 }, frame(0)).size(), 4096u);
    // A rectangle given with a negative height is the same area, tiled from its lower corner.
    const auto flipped = renderer.tiles({ 0, 100, 100, -100 }, frame(0));
    ASSERT_FALSE(flipped.empty());
    for (const auto& tile : flipped) {
        EXPECT_GE(tile.rect.minY(), 0);
        EXPECT_LE(tile.rect.maxY(), 100);
    }
}

TEST(TilesplitRenderer, ClassicScaleKeepsTwentyPointTilesAndOnePointOutlines)
{
    TilesplitSettings classic;
    classic.classicScale = true;
    TilesplitRenderer renderer(classic);
    const platform::Rect rect { 0, 0, 1920, 1080 };
    platform::RecordingGraphicsContext context(rect.size);
    // The renderer draws into whichever context is current, as render takes none. This object
    // makes the recording context current and has to live until the drawing is done.
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame(0));
    const auto tiles = renderer.tiles(rect, frame(0));
    std::size_t fills = 0, strokes = 0;
    for (const auto& operation : context.operations()) {
        if (operation.kind == Kind::fillRect)
            ++fills;
        if (operation.kind == Kind::strokeRect) {
            ++strokes;
            EXPECT_EQ(operation.lineWidth(), 1);
            EXPECT_EQ(operation.strokeColor, platform::Color::white());
        }
    }
    // One fill per tile and no more means that the renderer paints no background rectangle itself;
    // the caller has to lay the black.
    EXPECT_EQ(fills, tiles.size());
    EXPECT_EQ(strokes, tiles.size());
    for (const auto& tile : tiles)
        EXPECT_GE(std::min(tile.rect.width(), tile.rect.height()), 10) << tile.rect.width() << "x" << tile.rect.height();
}

// An outline is as wide as the smallest of the tile's sides and 1.8 points, and its path is moved
// inwards by half that width so that its outer edge meets the tile's edge. With width 1.8 the
// inset is 0.9; a tile 1.2 points wide gets a 1.2 point line inset by 0.6, which still does not
// spill over.
TEST(TilesplitRenderer, OutlinesScaleWithTheScreenAndStayInsideTheirTiles)
{
    TilesplitRenderer renderer;
    const platform::Rect rect { 0, 0, 1920, 1080 };
    platform::RecordingGraphicsContext context(rect.size);
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, frame(3));
    const auto& tiles = renderer.tiles(rect, frame(3));
    std::size_t i = 0;
    for (const auto& operation : context.operations()) {
        // Fills are skipped and only outlines advance i, so the n-th outline is matched with the
        // n-th tile. This also requires outlines to be drawn in the order of the tile list.
        if (operation.kind != Kind::strokeRect)
            continue;
        ASSERT_LT(i, tiles.size());
        const double width = std::min({ tiles[i].rect.width(), tiles[i].rect.height(), 1.8 });
        EXPECT_DOUBLE_EQ(operation.lineWidth(), width);
        EXPECT_EQ(operation.rect, tiles[i].rect.insetBy(width / 2, width / 2));
        ++i;
    }
    EXPECT_EQ(i, tiles.size());
}

TEST(TilesplitRenderer, SameFrameGivesTheSamePixels)
{
    // Each call draws into a new bitmap, so the renderer is the only thing that could carry
    // something over from an earlier frame.
    auto pixels = [](TilesplitRenderer& renderer, std::uint64_t index) {
        auto bitmap = platform::BitmapContext::make(160, 90);
        platform::CurrentGraphicsContext current(bitmap.get());
        renderer.render(bitmap->bounds(), frame(index));
        return bitmap->unpremultipliedRGBA();
    };
    TilesplitRenderer a, b;
    const auto first = pixels(a, 500);
    (void)pixels(b, 80);
    (void)pixels(b, 9000);
    // Frames 80 and 9000 belong to patterns 1 and 128, so b arrives at frame 500, pattern 7, from
    // other layouts, while a draws the same frame twice in a row.
    EXPECT_EQ(pixels(b, 500), first);
    EXPECT_EQ(pixels(a, 500), first);
}

// A frame bitmap kept from frame to frame, as a window that draws straight
// into its surface keeps it: each frame drawn as the saver view draws it, a
// black fill first (held back), then the renderer; optionally something
// drawn over the frame after it, as the entrance's wordmark is.
class TilesplitKeptFrame {
public:
    // The size is in points and the bitmap is made in pixels: 333 x 217 at scale 2 becomes 666 x
    // 434.
    TilesplitKeptFrame(platform::Size size, double scale)
        : m_frame(platform::BitmapContext::make(int(size.width * scale), int(size.height * scale), scale))
    {
    }

    std::vector<std::uint8_t> draw(TilesplitRenderer& renderer, const HVFrame& shown)
    {
        platform::CurrentGraphicsContext current(m_frame.get());
        m_frame->setFillColor(platform::Color::black());
        m_frame->fillRect(m_frame->bounds());
        renderer.render(m_frame->bounds(), shown);
        // The pixels are read before the overlay is drawn, so the result holds only the renderer's
        // work. The overlay stays in the bitmap, and the next draw has to remove it.
        auto pixels = m_frame->unpremultipliedRGBA();
        if (m_overlay) {
            // Puts the drawing state back at the end of the block, so the half-transparent white
            // does not remain the bitmap's fill colour.
            platform::GraphicsStateSaver saver(*m_frame);
            m_frame->setFillColor(platform::Color::rgb(1, 1, 1, 0.5));
            m_frame->fillRect(*m_overlay);
        }
        return pixels;
    }

    // Takes effect at the end of the next draw. After setting it to nothing, the bitmap still
    // shows the last overlay until another frame is drawn.
    void overlay(std::optional<platform::Rect> over) { m_overlay = over; }
    platform::BitmapContext& bitmap() { return *m_frame; }

private:
    std::unique_ptr<platform::BitmapContext> m_frame;
    std::optional<platform::Rect> m_overlay;
};

// The same frame drawn as a fresh saver view draws it.
std::vector<std::uint8_t> tilesplitFreshPixels(const HVFrame& shown, platform::Size size, double scale, bool classic)
{
    // Both the renderer and the bitmap are new in every call, so this path can never reuse earlier
    // pixels and serves as the reference.
    TilesplitSettings settings;
    settings.classicScale = classic;
    TilesplitRenderer renderer(settings);
    return effects::test::drawnPixels([&](platform::GraphicsContext&, platform::Rect bounds) { renderer.render(bounds, shown); }, size, scale);
}

// A kept frame that still shows its pattern is only painted again where
// something was drawn over it (tile edges fall between pixels here, at both
// densities and layout scales): frame after frame it is byte for byte what
// a fresh view draws, through a new pattern, a new seed and a reset.
TEST(TilesplitRenderer, AKeptFrameShowsWhatAFreshOneShows)
{
    const platform::Size size { 333, 217 };
    // Frames 10 to 69 are pattern 0, and 70 and 71 are pattern 1. Frame 72 is still pattern 1 but
    // has another seed, so a check of the pattern number alone would wrongly keep the old picture;
    // 73 then repeats the new one.
    const std::vector<HVFrame> frames { frame(10), frame(11), frame(12), frame(69), frame(70), frame(71), frame(72, 35, 7), frame(73, 35, 7) };
    for (const bool classic : { false, true }) {
        for (const double scale : { 1.0, 2.0 }) {
            // The overlay starts and ends between pixels, so its edge pixels are only partly
            // covered and must be restored as well.
            for (const auto& over : { std::optional<platform::Rect>(), std::optional<platform::Rect>({ { 40.25, 30.5 }, { 57.3, 41.7 } }) }) {
                SCOPED_TRACE(::testing::Message() << "classic " << classic << " at " << scale << (over ? " under an overlay" : ""));
                TilesplitSettings settings;
                settings.classicScale = classic;
                TilesplitRenderer renderer(settings);
                TilesplitKeptFrame kept(size, scale);
                kept.overlay(over);
                for (const HVFrame& shown : frames)
                    ASSERT_EQ(kept.draw(renderer, shown), tilesplitFreshPixels(shown, size, scale, classic)) << shown.index;
                // Frame 74 has the pattern and seed already on the bitmap, so only the reset comes
                // between the two; the result must match a fresh view all the same.
                renderer.reset();
                EXPECT_EQ(kept.draw(renderer, frame(74, 35, 7)), tilesplitFreshPixels(frame(74, 35, 7), size, scale, classic));
            }
        }
    }
}

// What the window is sent: nothing while the pattern stays, only what an
// overlay covered when one was drawn, and the whole frame for a new pattern.
TEST(TilesplitRenderer, AKeptFrameChangesOnlyWhatWasDrawnOverIt)
{
    TilesplitRenderer renderer;
    TilesplitKeptFrame kept({ 800, 600 }, 1);
    (void)kept.draw(renderer, frame(1));
    // Marks the bitmap, draws one frame and returns what changed since the mark. An overlay drawn
    // at the end of that frame is part of the change, which is why the result for frame 3 is
    // ignored.
    auto changedBy = [&](const HVFrame& shown) {
        const platform::DamageMark before = kept.bitmap().damageMark();
        (void)kept.draw(renderer, shown);
        return kept.bitmap().damageSince(before);
    };
    EXPECT_TRUE(changedBy(frame(2)).isEmpty());
    kept.overlay(platform::Rect { { 100, 100 }, { 50, 40 } });
    (void)changedBy(frame(3));
    // With the overlay switched off, the damage of frame 4 is only the repair of what frame 3 left
    // behind.
    kept.overlay(std::nullopt);
    const platform::PixelRect overlaid = changedBy(frame(4)).bounds();
    // Points count from the bottom and pixel rows from the top: a y range of 100 to 140 in a
    // height of 600 becomes rows 460 to 500. The area limit of 54 x 44 leaves two extra pixels on
    // each side of the 50 x 40 overlay.
    EXPECT_TRUE(overlaid.contains({ 100, 460, 150, 500 }));
    EXPECT_LE(overlaid.area(), 54 * 44);
    EXPECT_TRUE(changedBy(frame(5)).isEmpty());
    // Frame 70 begins pattern 1, so every pixel counts as changed.
    EXPECT_EQ(changedBy(frame(70)).bounds(), (platform::PixelRect { 0, 0, 800, 600 }));
}

// The option panel as a person uses it, on a saver bundle of the test.
class TilesplitPanel : public ::testing::Test {
protected:
    // Builds a minimal saver bundle in a temporary folder. The view gets the same in-memory
    // defaults that the tests hold, so they can see what it saves without touching real
    // preferences. A failed ASSERT here keeps the test body from running with an empty context or
    // view.
    void SetUp() override
    {
        effects::test::writeBundleInfo(m_folder.path() / "Tilesplit.saver", "com.example.tilesplit");
        auto bundle = platform::Bundle::open((m_folder.path() / "Tilesplit.saver").string());
        ASSERT_TRUE(bundle);
        auto context = HVSaverContext::make(bundle);
        ASSERT_TRUE(context);
        m_context = *context;
        m_defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.tilesplit");
        m_view = TilesplitView::make({ 0, 0, 320, 200 }, false, *m_context, m_defaults);
        ASSERT_TRUE(m_view);
    }

    std::string label(platform::View& panel) { return platform::UITestDriver(panel).find<platform::Label>("intervalValue")->stringValue(); }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the view and
    // the context that were made from the bundle inside it.
    TemporaryDirectory m_folder;
    std::optional<HVSaverContext> m_context;
    std::shared_ptr<platform::ScreenSaverDefaults> m_defaults;
    std::shared_ptr<TilesplitView> m_view;
};

TEST_F(TilesplitPanel, LayoutTitlesAndTheDefaultLabel)
{
    auto panel = m_view->makeOptionsContent();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (platform::Rect { 0, 0, 512, 225 }));
    ASSERT_EQ(panel->subviews().size(), 4u);
    auto* slider = platform::UITestDriver(*panel).find<platform::Slider>("interval");
    ASSERT_TRUE(slider);
    // The slider shows its logarithmic position, not seconds: 0.7670 stands for the default 2000
    // ms.
    EXPECT_NEAR(slider->doubleValue(), 0.7670, 1e-4);
    EXPECT_EQ(slider->frame(), (platform::Rect { 0, 135, 330, 28 }));
    EXPECT_EQ(slider->accessibilityLabel(), "Time between patterns");
    EXPECT_EQ(label(*panel), "2 seconds");
    EXPECT_EQ(slider->accessibilityValue(), "2 seconds");
    EXPECT_TRUE(m_view->supportsDefaultOptions());
}

TEST_F(TilesplitPanel, LabelShowsTheRoundedStoredInterval)
{
    auto panel = m_view->makeOptionsContent();
    platform::UITestDriver driver(*panel);
    struct Case {
        double position;
        const char* text;
    };
    // Inverts the slider's mapping for 0.999 seconds, giving about 0.6665, just below the 2/3 of a
    // full second. It checks that the label keeps milliseconds up to 999 and changes to seconds at
    // 1000.
    const double position999 = (std::log10(0.999) + 2) / 3;
    const Case cases[] = {
        { 0, "10 ms" }, { 1.0 / 3, "100 ms" }, { 2.0 / 3, "1 second" }, { position999, "999 ms" }, { 1, "10 seconds" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver.dragSlider("interval", c.position)) << driver.lastError();
        EXPECT_EQ(label(*panel), c.text) << c.position;
    }
}

TEST_F(TilesplitPanel, ChangesApplyAndSaveAndRevertRestoresDefaults)
{
    auto panel = m_view->makeOptionsContent();
    platform::UITestDriver driver(*panel);
    ASSERT_TRUE(driver.dragSlider("interval", 1.0 / 3)) << driver.lastError();
    ASSERT_TRUE(driver.toggle("classic")) << driver.lastError();
    // Applying must reach two places: the settings of the running renderer and the stored
    // defaults. Position 1/3 is 100 ms, stored as 0.1 seconds.
    m_view->applyOptions();
    EXPECT_EQ(m_view->tilesplitRenderer().settings().milliseconds, 100);
    EXPECT_TRUE(m_view->tilesplitRenderer().settings().classicScale);
    EXPECT_EQ(m_defaults->objectForKey(TilesplitSettings::intervalKey), platform::Value(0.1));
    EXPECT_EQ(m_defaults->objectForKey(TilesplitSettings::classicKey), platform::Value(true));

    // The default panel shows the default values at once; the stores are checked after applying,
    // which writes 2.0 seconds and a switch that is off over the earlier choices.
    auto reverted = m_view->makeDefaultOptionsContent();
    EXPECT_NEAR(platform::UITestDriver(*reverted).find<platform::Slider>("interval")->doubleValue(), 0.7670, 1e-4);
    m_view->applyOptions();
    EXPECT_EQ(m_defaults->objectForKey(TilesplitSettings::intervalKey), platform::Value(2.0));
    EXPECT_EQ(m_defaults->objectForKey(TilesplitSettings::classicKey), platform::Value(false));

    // Once the sheet is closed the panel is gone and applying changes nothing.
    m_view->closeOptions();
    EXPECT_FALSE(m_view->controls());
    // The value 5 differs from both intervals saved before, so it would be overwritten visibly if
    // applying still wrote anything after the sheet was closed.
    m_defaults->setDouble(5, TilesplitSettings::intervalKey);
    m_view->applyOptions();
    EXPECT_EQ(m_defaults->objectForKey(TilesplitSettings::intervalKey), platform::Value(5.0));
}

TEST_F(TilesplitPanel, CaptureRendererKeepsTheDefaults)
{
    // Stored before the view is made, because the new view takes its interval from the defaults
    // while being created.
    m_defaults->setDouble(0.1, TilesplitSettings::intervalKey);
    auto view = TilesplitView::make({ 0, 0, 320, 200 }, false, *m_context, m_defaults);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tilesplitRenderer().settings().milliseconds, 100);
    auto capture = std::dynamic_pointer_cast<TilesplitRenderer>(view->captureRenderer());
    ASSERT_TRUE(capture);
    // The view itself runs at the stored 100 ms, but its capture renderer has plain default
    // settings, so captured pictures do not depend on what the user chose.
    EXPECT_EQ(capture->settings(), TilesplitSettings());
}

} // namespace
} // namespace hv::TilesplitTests
