/*
 * Checks the mosaic from its stored settings to the option panel. A frame's index and rate select
 * a step, a seeded map of tiles is grown up to that step, and the tiles are painted from five
 * banks of pictures. The map is kept between frames, so many tests reach one step by different
 * routes and expect equal tiles or pixels. Flat banks made in memory serve the map and geometry
 * tests; the bank, panel and repaint tests use the resources of the built saver and so need it to
 * exist.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "Cellfall/CellfallOptions.h"
#include "Cellfall/CellfallRenderer.h"
#include "Cellfall/CellfallView.h"
#include "EffectDefinitions/CellfallDefinition.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

namespace hv::CellfallTests {
namespace {

namespace fs = std::filesystem;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;
using effects::test::TemporaryDirectory;

// Stands in for stored defaults. The map is captured by value, so the reader stays valid after the
// argument is gone, and a key that is not in the map reads as absent.
CellfallSettings::Reader stored(std::map<std::string, platform::Value> values)
{
    return [values](const std::string& key) -> std::optional<platform::Value> {
        auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    };
}

TEST(CellfallSettings, ReadsWithRepair)
{
    struct Case {
        // One key is set per case and the others are absent, so the two remaining numbers must
        // come out as the defaults of 75, 10000 and 35.
        const char* key;
        platform::Value value;
        std::int64_t density, eraseFrequency, frameRate;
    };
    // Two kinds of repair are told apart. A readable number outside the range moves to the nearest
    // limit, as density 120 gives 98 and rate 5 gives 10. A value that is no usable number gives
    // the default, as do 1e300, NaN and text with a space or fraction. Zero is kept for density
    // but means the default for the other two. A real number loses its fraction, so 42.9 gives 42.
    const Case cases[] = {
        { "none", platform::Value(), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(std::int64_t { 0 }), 0, 10000, 35 },
        { CellfallSettings::eraseKey, platform::Value(std::int64_t { 0 }), 75, 10000, 35 },
        { CellfallSettings::rateKey, platform::Value(std::int64_t { 0 }), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value("+42"), 42, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(" 42"), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value("42.5"), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(""), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value("-5"), 0, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(std::int64_t { 120 }), 98, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(42.9), 42, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(1e300), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(std::numeric_limits<double>::quiet_NaN()), 75, 10000, 35 },
        { CellfallSettings::densityKey, platform::Value(platform::Value::Array {}), 75, 10000, 35 },
        { CellfallSettings::eraseKey, platform::Value(std::int64_t { 99999 }), 75, 25000, 35 },
        { CellfallSettings::rateKey, platform::Value(std::int64_t { 5 }), 75, 10000, 10 },
        { CellfallSettings::rateKey, platform::Value("99999999999999999999"), 75, 10000, 35 },
    };
    for (const Case& c : cases) {
        const CellfallSettings settings(stored({ { c.key, c.value } }));
        EXPECT_EQ(settings.density, c.density) << c.key << " " << c.value.debugDescription();
        EXPECT_EQ(settings.eraseFrequency, c.eraseFrequency) << c.key << " " << c.value.debugDescription();
        EXPECT_EQ(settings.frameRate, c.frameRate) << c.key << " " << c.value.debugDescription();
        EXPECT_FALSE(settings.classicSize);
    }
    // The switch is stricter than the numbers: the text "1" does not turn it on, while the integer
    // 1 and a true value do.
    EXPECT_FALSE(CellfallSettings(stored({ { CellfallSettings::classicKey, platform::Value("1") } })).classicSize);
    EXPECT_TRUE(CellfallSettings(stored({ { CellfallSettings::classicKey, platform::Value(std::int64_t { 1 }) } })).classicSize);
    EXPECT_TRUE(CellfallSettings(stored({ { CellfallSettings::classicKey, platform::Value(true) } })).classicSize);
}

TEST(CellfallSettings, SavesAsGivenAndReadsBack)
{
    auto defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.cellfall");
    CellfallSettings settings;
    settings.density = 12;
    settings.eraseFrequency = 2000;
    settings.frameRate = 60;
    settings.classicSize = true;
    ASSERT_TRUE(settings.save(*defaults));
    EXPECT_EQ(defaults->objectForKey(CellfallSettings::eraseKey), platform::Value(std::int64_t { 2000 }));
    EXPECT_EQ(defaults->objectForKey(CellfallSettings::classicKey), platform::Value(true));
    // Reads back through the same kind of reader as stored settings use, so a key written under
    // another name or type would show as a difference here.
    EXPECT_EQ(CellfallSettings([&](const std::string& key) { return defaults->objectForKey(key); }), settings);
}

// Five banks in memory, each square a flat colour of its own.
std::shared_ptr<const CellfallRenderer::Banks> flatBanks(std::size_t count = 5)
{
    auto banks = std::make_shared<CellfallRenderer::Banks>();
    for (std::size_t bank = 0; bank < count; ++bank) {
        // A bank is a column of 14 squares, each 26 pixels wide and high: 14 × 26 = 364 rows, with
        // four bytes per pixel.
        std::vector<std::uint8_t> pixels(26 * 364 * 4);
        for (int row = 0; row < 364; ++row) {
            // Row 363, the last, gives square 0, and row 0 gives 363 / 26 = 13, the top square.
            const int square = (363 - row) / 26; // rows are top first; squares count from the bottom
            for (int x = 0; x < 26; ++x) {
                std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * 26 + x) * 4];
                // Red tells the square and green the bank. The largest values here are 13 × 18 =
                // 234 and, for five banks, 4 × 50 = 200; from a seventh bank on, green would pass
                // 255 and wrap.
                p[0] = static_cast<std::uint8_t>(square * 18);
                p[1] = static_cast<std::uint8_t>(bank * 50);
                p[2] = 200;
                p[3] = 255;
            }
        }
        // The point size equals the pixel size, one pixel per point, whereas the built banks hold
        // two.
        banks->add(*platform::Image::make(26, 364, std::move(pixels), { 26, 364 }));
    }
    return banks;
}

// The fields of `HVFrame` come in the order index, rate, seed, which is not the order of these
// parameters.
HVFrame frame(std::uint64_t index, std::uint64_t seed = 7, std::int64_t rate = 35)
{
    return { index, rate, seed };
}

// Returns the recorded drawing calls and not pixels. An empty list therefore means that `render`
// drew nothing at all.
std::vector<RecordedOperation> draw(CellfallRenderer& renderer, platform::Rect rect, const HVFrame& f)
{
    platform::RecordingGraphicsContext context(rect.size);
    platform::CurrentGraphicsContext current(&context);
    renderer.render(rect, f);
    return context.operations();
}

TEST(CellfallRenderer, GridGeometryFollowsTheRectangle)
{
    CellfallRenderer scaled({}, flatBanks());
    // The tile is a 28th of 1080 points, 38.571. The checks below show the limits: 20 / 28 is less
    // than 1 and rises to 1, and a vast rectangle stops at 64.
    EXPECT_NEAR(scaled.tileSize({ 1920, 1080 }), 38.571, 1e-3);
    EXPECT_EQ(CellfallRenderer::reach({ 1920, 1080 }, scaled.tileSize({ 1920, 1080 })), 33u);
    EXPECT_EQ(scaled.tileSize({ 20, 20 }), 1);
    EXPECT_EQ(scaled.tileSize({ 1e300, 1e300 }), 64);
    EXPECT_EQ(CellfallRenderer::reach({ 1e300, 1e300 }, 64), CellfallRenderer::largestReach);
    // Infinity must be caught before it is turned into a whole number, a conversion C++ leaves
    // undefined for values out of range.
    EXPECT_EQ(CellfallRenderer::reach({ std::numeric_limits<double>::infinity(), 10 }, 1), CellfallRenderer::largestReach);
    CellfallSettings classic;
    classic.classicSize = true;
    CellfallRenderer native(classic, flatBanks());
    EXPECT_EQ(native.tileSize({ 1920, 1080 }), 26);
    // Columns lie 20 points apart for a tile of 26, so half the width holds 960 / 20 = 48 of them,
    // and the expected reach is one more.
    EXPECT_EQ(CellfallRenderer::reach({ 1920, 1080 }, 26), 49u);
}

TEST(CellfallRenderer, UnusableInputDrawsNothingAndKeepsItsState)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CellfallRenderer renderer({}, flatBanks());
    (void)draw(renderer, { 0, 0, 320, 200 }, frame(40));
    // A copy, because `auto` drops any reference; the map must be compared with how it stood
    // before the refused frames.
    const auto tiles = renderer.tiles();
    ASSERT_FALSE(tiles.empty());
    // Each refused call asks for step 500, so a renderer that grew its map before checking its
    // input would be caught by the comparison below.
    EXPECT_TRUE(draw(renderer, { 0, 0, 0, 200 }, frame(500)).empty());
    EXPECT_TRUE(draw(renderer, { 0, 0, nan, 200 }, frame(500)).empty());
    EXPECT_TRUE(draw(renderer, { 0, 0, 320, 200 }, frame(500, 7, 0)).empty());
    EXPECT_EQ(renderer.tiles(), tiles);
    // Steps 0 to 40 have been taken by the one accepted frame, so 41 is next.
    EXPECT_EQ(renderer.nextStep(), 41u);
    CellfallRenderer four({}, flatBanks(4));
    EXPECT_TRUE(draw(four, { 0, 0, 320, 200 }, frame(40)).empty());
    // With a bank short, the renderer does not even choose a key, so no map is started.
    EXPECT_FALSE(four.key());
    // A vast rectangle still draws, with bounded work.
    CellfallRenderer vast({}, flatBanks());
    EXPECT_FALSE(draw(vast, { 0, 0, 1e300, 1e300 }, frame(30)).empty());
}

TEST(CellfallRenderer, MapGrowsForwardAndRebuildsWhenAskedForAnEarlierStep)
{
    CellfallRenderer renderer({}, flatBanks());
    const platform::Rect rect { 0, 0, 640, 480 };
    (void)draw(renderer, rect, frame(500));
    EXPECT_EQ(renderer.nextStep(), 501u);
    (void)draw(renderer, rect, frame(100));
    EXPECT_EQ(renderer.nextStep(), 101u);
    const auto at100 = renderer.tiles();
    (void)draw(renderer, rect, frame(100));
    EXPECT_EQ(renderer.nextStep(), 101u);
    EXPECT_EQ(renderer.tiles(), at100);

    CellfallRenderer fresh({}, flatBanks());
    (void)draw(fresh, rect, frame(100));
    EXPECT_EQ(fresh.tiles(), at100);
    // Another frame rate only changes which step a frame shows.
    CellfallRenderer slow({}, flatBanks());
    (void)draw(slow, rect, frame(200, 7, 70));
    EXPECT_EQ(slow.tiles(), at100);
}

TEST(CellfallRenderer, AStepWritesTwelveSymmetricPlacesWithOneTile)
{
    CellfallSettings settings;
    settings.density = 0; // every roll but 0 places
    const platform::Rect rect { 0, 0, 1920, 1080 };
    // `t` is the tile size and the distance between rows; `s` is the distance between columns,
    // about 29.67 here, so neighbouring columns overlap as hexagons do.
    const double t = 1080.0 / 28, s = t * 20 / 26;
    for (std::uint64_t seed : { 3ull, 99ull, 12345ull }) {
        CellfallRenderer renderer(settings, flatBanks());
        (void)draw(renderer, rect, frame(0, seed));
        const auto& tiles = renderer.tiles();
        // An erasing step is a valid outcome for a seed and leaves nothing to measure.
        if (tiles.empty())
            continue; // a roll of 0 erased
        // Fewer than twelve is allowed, since two of the places can round to the same cell.
        ASSERT_LE(tiles.size(), 12u);
        double nearest = 1e300, farthest = 0;
        for (const auto& [cell, tile] : tiles) {
            EXPECT_EQ(tile, tiles.begin()->second);
            const double x = static_cast<double>(cell.x) * s;
            // Odd columns sit half a tile higher. The test is `!= 0` because the remainder of a
            // negative odd number is -1 in C++.
            const double y = static_cast<double>(cell.y) * t + (cell.x % 2 != 0 ? t / 2 : 0);
            nearest = std::min(nearest, std::hypot(x, y));
            farthest = std::max(farthest, std::hypot(x, y));
            // Mirrored across the centre column, up to the rounding to the grid.
            bool mirrored = false;
            // The mirrored place is rounded to the grid on its own and can land one row off, hence
            // the search through three rows.
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                mirrored = mirrored || tiles.count({ -cell.x, cell.y + dy }) > 0;
            EXPECT_TRUE(mirrored) << seed << ": " << cell.x << "," << cell.y;
        }
        // Six rotations and their mirror images lie on one circle, up to the grid.
        EXPECT_LE(farthest - nearest, 2 * t) << seed;
    }
}

// How many of `steps` steps changed the map by placing tiles.
int placingSteps(std::int64_t density, std::uint64_t steps)
{
    // Other settings keep their defaults, and with 10000 steps to a cycle the runs below never
    // reach a clearing.
    CellfallSettings settings;
    settings.density = density;
    CellfallRenderer renderer(settings, flatBanks());
    int placing = 0;
    std::map<CellfallRenderer::Cell, CellfallRenderer::Tile> before;
    for (std::uint64_t i = 0; i < steps; ++i) {
        (void)draw(renderer, { 0, 0, 640, 480 }, frame(i));
        // Looks at the cells present now and compares them with the step before. Erasing removes
        // cells without adding one, so it is not counted, and neither is a tile written over an
        // identical one.
        for (const auto& [cell, tile] : renderer.tiles()) {
            auto found = before.find(cell);
            if (found == before.end() || found->second != tile) {
                ++placing;
                // One changed cell is enough: the step counts once, however many of its places
                // changed.
                break;
            }
        }
        before = renderer.tiles();
    }
    return placing;
}

TEST(CellfallRenderer, EmptySpaceIsTheShareOfErasingSteps)
{
    // The seed is fixed, so the counts are the same on every run; the wide limits leave room for a
    // different sequence of rolls. Steps that rewrite equal tiles also lower the count.
    const int rare = placingSteps(98, 3000);
    EXPECT_GE(rare, 5);
    EXPECT_LE(rare, 60);
    EXPECT_GE(placingSteps(0, 300), 255);
}

TEST(CellfallRenderer, BanksFollowTheRunningStepCount)
{
    CellfallSettings settings;
    settings.eraseFrequency = 1000;
    settings.density = 0;
    CellfallRenderer renderer(settings, flatBanks());
    for (std::uint64_t cycle : { 0ull, 1ull, 7ull }) {
        (void)draw(renderer, { 0, 0, 640, 480 }, frame(cycle * 1000 + 400));
        // An empty map would let the loop below pass without checking a tile.
        ASSERT_FALSE(renderer.tiles().empty());
        for (const auto& [cell, tile] : renderer.tiles())
            EXPECT_EQ(tile.bank, static_cast<int>(cycle % 5)) << cycle;
    }
    // The next cycle starts from nothing.
    (void)draw(renderer, { 0, 0, 640, 480 }, frame(8000));
    // `nextStep` counts within the cycle: index 8000 is step 0 of cycle 8, so 1 is next and at
    // most one step's twelve tiles are present.
    EXPECT_EQ(renderer.nextStep(), 1u);
    EXPECT_LE(renderer.tiles().size(), 12u);
}

// A record made in code may hold a step count no stored value reads as:
// below 1 it grows as the default does, as a stored zero would.
TEST(CellfallRenderer, AStepCountBelowOneGrowsAsTheDefault)
{
    CellfallRenderer standard({}, flatBanks());
    (void)draw(standard, { 0, 0, 640, 480 }, frame(12345));
    // The smallest 64-bit number is included because it has no positive counterpart, so code that
    // merely changed the sign would overflow.
    for (const std::int64_t steps : { std::int64_t(0), std::int64_t(-1), std::numeric_limits<std::int64_t>::min() }) {
        SCOPED_TRACE(steps);
        CellfallSettings settings;
        settings.eraseFrequency = steps;
        CellfallRenderer renderer(settings, flatBanks());
        (void)draw(renderer, { 0, 0, 640, 480 }, frame(12345));
        // With the default of 10000 steps, index 12345 is step 2345 of cycle 1, which makes 2346
        // the next one.
        EXPECT_EQ(renderer.key()->cycle, 1u);
        EXPECT_EQ(renderer.nextStep(), 2346u);
        EXPECT_EQ(renderer.tiles(), standard.tiles());
    }
}

TEST(CellfallRenderer, PaintsEachTileFromItsSquareInColumnOrder)
{
    CellfallRenderer renderer({}, flatBanks());
    const platform::Rect rect { 0, 0, 560, 420 };
    const auto operations = draw(renderer, rect, frame(300));
    std::vector<RecordedOperation> images;
    for (const auto& operation : operations) {
        // Other recorded operations are passed over, so the renderer may set up its state as it
        // likes between images.
        if (operation.kind == Kind::drawImage)
            images.push_back(operation);
    }
    // Must hold before the loop, which moves through both sequences together and would otherwise
    // run past the shorter one.
    ASSERT_EQ(images.size(), renderer.tiles().size());
    // The height of 420 points gives 420 / 28 = 15 points a tile.
    const double t = 15, s = t * 20 / 26;
    auto image = images.begin();
    // Walks the map in its own order and expects the images in that same order. This matters for
    // the picture, because tiles of neighbouring columns overlap and the later one lies on top.
    for (const auto& [cell, tile] : renderer.tiles()) {
        const double shift = cell.x % 2 != 0 ? t / 2 : 0;
        // Cell 0, 0 is centred on the middle of the rectangle, 280 and 210, so half a tile is
        // taken off to get its corner.
        const platform::Rect expected { 280 - t / 2 + static_cast<double>(cell.x) * s, 210 - t / 2 + static_cast<double>(cell.y) * t + shift, t, t };
        EXPECT_NEAR(image->rect.origin.x, expected.origin.x, 1e-9);
        EXPECT_NEAR(image->rect.origin.y, expected.origin.y, 1e-9);
        EXPECT_EQ(image->rect.size, expected.size);
        // The tile's own square of its bank, cut out: 26 points of 26 pixels.
        EXPECT_EQ(image->imagePixelSize, (platform::Size { 26, 26 }));
        EXPECT_EQ(image->sourceRect, (platform::Rect { 0, 0, 26, 26 }));
        EXPECT_EQ(image->compositingOperation, platform::CompositingOperation::sourceOver);
        ++image;
    }
}

TEST(CellfallRenderer, TwoRenderersDrawTheSamePixelsWhateverCameBefore)
{
    auto pixels = [](CellfallRenderer& renderer, std::uint64_t index) {
        auto bitmap = platform::BitmapContext::make(200, 150);
        platform::CurrentGraphicsContext current(bitmap.get());
        renderer.render(bitmap->bounds(), frame(index));
        return bitmap->unpremultipliedRGBA();
    };
    CellfallRenderer a({}, flatBanks()), b({}, flatBanks());
    // `a` grows straight to step 700, while `b` has first been at 2000 and then back at 10. Equal
    // pixels show that nothing of its past remains.
    const auto expected = pixels(a, 700);
    (void)pixels(b, 2000);
    (void)pixels(b, 10);
    EXPECT_EQ(pixels(b, 700), expected);
}

// A frame that holds the last mosaic gets only what each step wrote painted
// again, and what something else drew over it since; frame by frame it must
// show exactly the pixels of painting every tile afresh over black.
TEST(CellfallRenderer, RepaintingWhatChangedMatchesAFullRepaint)
{
    // Uses the pictures of the built saver, which have transparent parts, so a tile painted twice
    // or in the wrong order can show in the pixels.
    auto banks = CellfallRenderer::loadBanks(platform::Bundle::open(effects::test::builtSaver("Cellfall").string()));
    ASSERT_TRUE(banks);
    struct Case {
        double scale;
        std::optional<platform::Rect> overlay; // drawn over the frame after every seventh frame
    };
    const Case cases[] = {
        { 1.0, std::nullopt },
        { 2.0, std::nullopt },
        { 1.0, platform::Rect { 90.5, 60, 120, 41.25 } },
        { 2.0, platform::Rect { 0, 0, 300, 200 } },
    };
    // One renderer runs through all the frames of a case on one bitmap, so whatever it remembers
    // about the last picture is put to use.
    for (const Case& c : cases) {
        CellfallSettings settings;
        settings.density = 30;
        CellfallRenderer running(settings, banks);
        auto bitmap = platform::BitmapContext::make(static_cast<int>(300 * c.scale), static_cast<int>(200 * c.scale), c.scale);
        const platform::Rect rect = bitmap->bounds();
        for (std::uint64_t index = 0; index <= 240; ++index) {
            platform::CurrentGraphicsContext current(bitmap.get());
            bitmap->setFillColor(platform::Color::black());
            // Black covers the earlier mosaic before each `render`, as a host clearing its
            // background would, and the whole mosaic must still be there afterwards.
            bitmap->fillRect(rect);
            running.render(rect, frame(index));
            // The overlay is drawn after frames 3, 10, … 234. Frame 240 has none, so the final
            // picture must show no trace of it.
            if (c.overlay && index % 7 == 3) {
                bitmap->setFillColor(platform::Color::white(0.5));
                bitmap->fillRect(*c.overlay);
            }
        }
        auto direct = platform::BitmapContext::make(bitmap->pixelWidth(), bitmap->pixelHeight(), c.scale);
        direct->setFillColor(platform::Color::black());
        direct->fillRect(rect);
        // Paints the same renderer's map, so the two bitmaps can differ in the way of painting but
        // not in the tiles.
        running.paintTiles(*direct, rect);
        EXPECT_EQ(bitmap->unpremultipliedRGBA(), direct->unpremultipliedRGBA()) << c.scale << (c.overlay ? " with an overlay" : "");
    }
}

// Copies of the built tile banks in a saver bundle of the test.
class CellfallBanks : public ::testing::Test {
protected:
    fs::path saver(const std::string& name, const std::string& identifier)
    {
        const fs::path folder = m_folder.path() / name;
        effects::test::writeBundleInfo(folder, identifier);
        fs::create_directories(folder / "Contents/Resources");
        for (const char* bank : CellfallRenderer::bankNames)
            fs::copy_file(builtResources() / (std::string(bank) + ".tiff"), folder / "Contents/Resources" / (std::string(bank) + ".tiff"));
        return folder;
    }
    static fs::path builtResources() { return effects::test::builtSaver("Cellfall") / "Contents/Resources"; }

    // Loads the banks and returns the events this caused. The recorder is registered before the
    // load, or the failure would be sent with nobody listening.
    std::vector<platform::Value> failures(const fs::path& folder, bool& loaded)
    {
        auto bundle = platform::Bundle::open(folder.string());
        auto recorder = effects::test::EventRecorder::registerFor(bundle);
        loaded = CellfallRenderer::loadBanks(bundle) != nullptr;
        return recorder->events;
    }

    TemporaryDirectory m_folder;
};

TEST_F(CellfallBanks, TheGeneratedBanksLoadAndShowTilesInSquaresOneToNine)
{
    // Starts as the opposite of the expected result, here and in the tests below, so a helper that
    // did not set it would be noticed.
    bool loaded = false;
    EXPECT_TRUE(failures(saver("Good.saver", "com.example.cellfall.good"), loaded).empty());
    EXPECT_TRUE(loaded);
    for (const char* bank : CellfallRenderer::bankNames) {
        auto image = platform::ImageIO::readFile((builtResources() / (std::string(bank) + ".tiff")).string());
        ASSERT_TRUE(image.hasValue()) << bank;
        // Twice 26 × 364 in each direction: two pixels for every point.
        EXPECT_EQ(image->pixelWidth(), 52) << bank;
        EXPECT_EQ(image->pixelHeight(), 728) << bank;
        for (int square = 0; square < 14; ++square) {
            // The centre pixel of the square; rows count from the top.
            const auto centre = image->pixelAt(26, 728 - (square * 52 + 26));
            // Squares 0 and 10 to 13 must be transparent at their centre, so a tile number outside
            // 1 to 9 would paint a hole.
            EXPECT_EQ(centre.a != 0, square >= 1 && square <= 9) << bank << " square " << square;
        }
    }
}

TEST_F(CellfallBanks, AMissingBankIsReportedOnceAndStopsTheLoad)
{
    const fs::path folder = saver("Missing.saver", "com.example.cellfall.missing");
    // Two banks are missing but one event is expected, naming chalk.tiff: loading ends at the
    // first bank it cannot get.
    fs::remove(folder / "Contents/Resources/chalk.tiff");
    fs::remove(folder / "Contents/Resources/classic.tiff");
    bool loaded = true;
    const auto events = failures(folder, loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*events[0].find("reason")->text(), "tileBankUnavailable");
    EXPECT_EQ(*events[0].find("resource")->text(), "chalk.tiff");
    EXPECT_EQ(*events[0].find("action")->text(), "reject-renderer-use-local-failsafe");
    EXPECT_EQ(*events[0].find("category")->text(), "resources");
}

TEST_F(CellfallBanks, ABankOfTheWrongPointSizeIsRefused)
{
    const fs::path folder = saver("Large.saver", "com.example.cellfall.large");
    // Twice the pixels at one pixel per point: 52 × 728 points.
    auto image = platform::ImageIO::readFile((folder / "Contents/Resources/hexes26.tiff").string());
    ASSERT_TRUE(image.hasValue());
    // The pixels stay as they are and only the point size changes, so what is refused is the size
    // in points. The data is PNG although the file keeps its .tiff name.
    auto png = platform::PNGCodec::encode(image->withPointSize({ 52, 728 }));
    ASSERT_TRUE(png.hasValue());
    ASSERT_TRUE(platform::ImageIO::writeFile((folder / "Contents/Resources/hexes26.tiff").string(), png.value()).hasValue());
    bool loaded = true;
    const auto events = failures(folder, loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(*events[0].find("resource")->text(), "hexes26.tiff");
}

// The option panel as a person uses it.
class CellfallPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        effects::test::writeBundleInfo(m_folder.path() / "Cellfall.saver", "com.example.cellfall.panel");
        fs::create_directories(m_folder.path() / "Cellfall.saver/Contents/Resources");
        for (const char* bank : CellfallRenderer::bankNames)
            fs::copy_file(effects::test::builtSaver("Cellfall") / "Contents/Resources" / (std::string(bank) + ".tiff"),
                m_folder.path() / "Cellfall.saver/Contents/Resources" / (std::string(bank) + ".tiff"));
        auto context = HVSaverContext::make(platform::Bundle::open((m_folder.path() / "Cellfall.saver").string()));
        // A fatal failure in the set-up keeps the test body from running, so the tests can use
        // `m_view` without checking it.
        ASSERT_TRUE(context);
        m_defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.cellfall.panel");
        m_view = CellfallView::make({ 0, 0, 320, 200 }, false, *context, m_defaults);
        ASSERT_TRUE(m_view);
    }

    static std::string label(platform::View& panel, const char* identifier)
    {
        return platform::UITestDriver(panel).find<platform::Label>(identifier)->stringValue();
    }

    TemporaryDirectory m_folder;
    std::shared_ptr<platform::ScreenSaverDefaults> m_defaults;
    std::shared_ptr<CellfallView> m_view;
};

TEST_F(CellfallPanel, ShowsTheSettingsInTheSaversLanguage)
{
    auto panel = m_view->makeOptionsContent();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (platform::Rect { 0, 0, 512, 225 }));
    // Counts direct subviews, so adding a control to the panel means changing this number.
    ASSERT_EQ(panel->subviews().size(), 10u);
    EXPECT_EQ(label(*panel, "densityValue"), "75%");
    // The number is grouped for the reader, and the slider gives the same text to assistive
    // software below.
    EXPECT_EQ(label(*panel, "eraseValue"), "10,000");
    EXPECT_EQ(label(*panel, "rateValue"), "35");
    auto* erase = platform::UITestDriver(*panel).find<platform::Slider>("erase");
    ASSERT_TRUE(erase);
    EXPECT_EQ(erase->frame(), (platform::Rect { 0, 100, 400, 28 }));
    EXPECT_EQ(erase->accessibilityLabel(), "Steps before clearing");
    EXPECT_EQ(erase->accessibilityValue(), "10,000");
}

TEST_F(CellfallPanel, ChangesApplySaveAndRevert)
{
    auto panel = m_view->makeOptionsContent();
    platform::UITestDriver driver(*panel);
    ASSERT_TRUE(driver.dragSlider("rate", 60)) << driver.lastError();
    // The label follows the slider at once, before anything is applied.
    EXPECT_EQ(label(*panel, "rateValue"), "60");
    ASSERT_TRUE(driver.dragSlider("density", 10)) << driver.lastError();
    ASSERT_TRUE(driver.toggle("classic")) << driver.lastError();
    // One call has to do both things checked below: hand the settings to the running renderer and
    // write them to the defaults.
    m_view->applyOptions();
    EXPECT_EQ(m_view->hexRenderer().settings().frameRate, 60);
    EXPECT_EQ(m_view->hexRenderer().framesPerSecond(), 60);
    EXPECT_EQ(m_defaults->objectForKey(CellfallSettings::rateKey), platform::Value(std::int64_t { 60 }));
    EXPECT_EQ(m_defaults->objectForKey(CellfallSettings::densityKey), platform::Value(std::int64_t { 10 }));
    EXPECT_EQ(m_defaults->objectForKey(CellfallSettings::classicKey), platform::Value(true));

    // A new panel filled with the default values; the stored settings are compared with the
    // defaults after the next `applyOptions`.
    auto reverted = m_view->makeDefaultOptionsContent();
    EXPECT_EQ(label(*reverted, "densityValue"), "75%");
    m_view->applyOptions();
    EXPECT_EQ(CellfallSettings([&](const std::string& key) { return m_defaults->objectForKey(key); }), CellfallSettings());

    m_view->closeOptions();
    EXPECT_FALSE(m_view->controls());
    // With the panel closed there are no controls to read, and applying must leave the renderer's
    // settings as they are.
    m_view->applyOptions();
    EXPECT_EQ(m_view->hexRenderer().settings(), CellfallSettings());
}

} // namespace
} // namespace hv::CellfallTests
