/*
 * Tests sprite sheets from file to drawn pixel. The fixture writes a saver bundle with one good
 * and several unusable resources, and registers a receiver that collects the failure events. Tests
 * then make sheets from that bundle and draw cells into either a recording context, which shows
 * the rectangle, opacity and crop size asked for, or a bitmap, which shows the resulting colours.
 * Sources are in points from the bottom left, while pixel rows count from the top. The diagnostic
 * registry and the stack of current contexts are shared by the whole process, so the fixture
 * resets both before and after each test.
 */
#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"
#include "HVCoreScreenSaver/Drawing/HVSpriteSheet.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "TestSupport.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/SpecialFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace HVSpriteSheetTests {

using namespace hv;
using namespace hv::test;
using platform::Rect;
using platform::Value;
using Kind = platform::RecordedOperation::Kind;

namespace {

const platform::PixelRGBA8 red { 255, 0, 0, 255 };
const platform::PixelRGBA8 green { 0, 255, 0, 255 };
const platform::PixelRGBA8 blue { 0, 0, 255, 255 };

// A 32 x 64-point sheet held as 64 x 128 pixels: an uncompressed RGBA TIFF
// of exactly 144 dpi (a PNG can only say 5669 pixels per metre, a hair under
// 144 dpi). The top half is blue; the bottom half red on the left and green
// on the right.
std::vector<std::uint8_t> doubleResolutionSheetTIFF()
{
    constexpr std::uint32_t width = 64, height = 128;
    std::vector<std::uint8_t> file;
    // Low byte first, to match the 'II' mark that declares the file little-endian.
    auto u16 = [&](std::uint32_t v) { file.insert(file.end(), { std::uint8_t(v), std::uint8_t(v >> 8) }); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    enum : std::uint16_t { shortType = 3, longType = 4, rationalType = 5 };
    struct Entry { std::uint16_t tag, type; std::uint32_t count, value; };
    constexpr std::uint32_t ifd = 8, entryCount = 13;
    // Each part starts where the one before it ends: the directory at 8 takes 2 + 13 * 12 + 4
    // bytes, so the bit depths start at 170, the two resolutions at 178 and 186, and the pixels at
    // 194. Whatever is written below must keep this order and these sizes, or the offsets point at
    // the wrong bytes.
    constexpr std::uint32_t bits = ifd + 2 + entryCount * 12 + 4, xres = bits + 8, yres = xres + 8, data = yres + 8;
    // TIFF wants directory entries in ascending tag order, so a new entry goes in by its number,
    // and entryCount has to grow with it because the offsets depend on it.
    const Entry entries[entryCount] = {
        { 256, shortType, 1, width }, { 257, shortType, 1, height }, { 258, shortType, 4, bits }, { 259, shortType, 1, 1 },
        { 262, shortType, 1, 2 }, { 273, longType, 1, data }, { 277, shortType, 1, 4 }, { 278, longType, 1, height },
        { 279, longType, 1, width * height * 4 }, { 282, rationalType, 1, xres }, { 283, rationalType, 1, yres },
        { 296, shortType, 1, 2 }, { 338, shortType, 1, 2 },
    };
    file.insert(file.end(), { 'I', 'I' });
    u16(42);
    u32(ifd);
    u16(entryCount);
    for (const Entry& e : entries) {
        u16(e.tag), u16(e.type), u32(e.count);
        // A value that fits is stored in the four-byte field itself, a single short in its first
        // two bytes. The four bit depths need eight bytes, so their entry holds the offset 170
        // instead.
        e.type == shortType && e.count == 1 ? (u16(e.value), u16(0)) : u32(e.value);
    }
    // No further directory follows. These are the 4 bytes counted after the entries in the offset
    // of the bit depths.
    u32(0);
    for (int i = 0; i < 4; ++i)
        u16(8);
    // Each resolution is a fraction, 144 / 1. At 72 points to the inch, 64 pixels then measure 32
    // points.
    u32(144), u32(1), u32(144), u32(1);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const platform::PixelRGBA8 p = y < 64 ? blue : x < 32 ? red : green;
            file.insert(file.end(), { p.r, p.g, p.b, p.a });
        }
    }
    return file;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The stream is a temporary, so the file is closed and complete when the function returns.
    // Binary mode keeps bytes such as 0x0A from being translated on some platforms.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test its own bundle on disk and a receiver that is already listening, so a test can
// count the events of the sheets it makes.
class SpriteSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::GraphicsContext::resetCurrentStack();
        bundle = SaverBundleFixture { "Sprites.saver", plistString("CFBundleIdentifier", "com.test.sprites") + plistString("CFBundleVersion", "3"), {} }
                     .write(directory.path());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // bundle without checking it again.
        ASSERT_TRUE(bundle);
        const std::filesystem::path resources = bundle->resourcePath();
        writeBytes(resources / "Sheet.tiff", doubleResolutionSheetTIFF());
        // The PNG signature is right and the header chunk announces 13 bytes, but the file ends
        // after two of them. It looks like a PNG and fails only when it is read further.
        writeBytes(resources / "Corrupt.png", { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2 });
        // Sparse: one byte over the cap without writing the bytes.
        std::ofstream(resources / "Huge.png").put('\x89');
        std::filesystem::resize_file(resources / "Huge.png", HVSpriteSheet::maximumFileBytes + 1);
        receiver = std::make_shared<RecordingReceiver>();
        // The key joins the identifier and version from the property list above. Change one and
        // the other has to follow, or the events no longer find this receiver.
        registerThroughRuntime(registration(1, "com.test.sprites:3", Value(platform::ObjectRef(receiver))));
    }
    void TearDown() override
    {
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::GraphicsContext::resetCurrentStack();
    }

    std::shared_ptr<HVSpriteSheet> sheet()
    {
        auto made = HVSpriteSheet::make(bundle, "Sheet.tiff");
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure may still
        // return null and callers that go on to use the sheet may check again.
        EXPECT_TRUE(made);
        return made;
    }

    // Declared first and so destroyed last: the directory outlives the bundle that was written
    // into it.
    TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<RecordingReceiver> receiver;
};

// Draws one cell into a small bitmap and returns a pixel near its left edge.
platform::PixelRGBA8 drawnLeft(HVSpriteSheet& sheet, Rect source, double alpha = 1)
{
    auto context = platform::BitmapContext::make(8, 8);
    platform::CurrentGraphicsContext current(context.get());
    sheet.draw(source, context->bounds(), alpha);
    // Column 1 of 8 lies well inside the left half. For the full-width lower cell, red fills
    // columns 0 to 3 and green the rest, so this pixel also shows that the cell is not mirrored.
    return context->pixelAt(1, 4);
}

} // namespace

TEST_F(SpriteSheetTest, UnusableResourcesFailWithOneEventNamingThemAsGiven)
{
    // "Sheet" is here because Sheet.tiff exists: a name without its extension is not completed.
    for (const char* name : { "Missing.png", "Sheet", "Corrupt.png", "Huge.png" }) {
        receiver->events.clear();
        EXPECT_FALSE(HVSpriteSheet::make(bundle, name)) << name;
        ASSERT_EQ(receiver->events.size(), 1u) << name;
        // The whole dictionary is compared, so an extra, missing or changed key fails as well as a
        // wrong reason.
        EXPECT_EQ(receiver->events[0], Value(Value::Dictionary {
                                           { "schema", 1 },
                                           { "event", "failure" },
                                           { "category", "resources" },
                                           { "reason", "spriteResourceUnavailable" },
                                           { "resource", name },
                                           { "action", "reject-renderer-use-local-failsafe" },
                                           { "domain", "" },
                                           { "code", 0 },
                                           { "detail", "" },
                                       }))
            << name;
    }
}

// Reasons of the redraw step: no bitmap to redraw into leaves the resource
// unusable; a redraw that gives back no image of the sheet's size is a
// decode failure.
// Cells cut out once and kept without their sheet draw exactly what the
// sheet draws for them, at any opacity; a rectangle that is not one of them
// draws nothing, and a cell wholly outside the sheet makes none.
TEST_F(SpriteSheetTest, CellsKeptWithoutTheirSheetDrawAsTheSheetDoes)
{
    // The last cell starts at half a point and spans the blue and red halves, so the comparison
    // also covers fractional edges and a change of colour.
    const std::vector<Rect> cells { { 0, 0, 16, 16 }, { 16, 8, 16, 24 }, { 4.5, 30, 20, 20 } };
    // The sheet is 32 x 64 points, so a cell at 40, 70 misses it. One such cell refuses the whole
    // set, although the first is good.
    EXPECT_FALSE(HVSpriteCells::make(bundle, "Sheet.tiff", { cells[0], { 40, 70, 8, 8 } }));
    auto kept = HVSpriteCells::make(bundle, "Sheet.tiff", cells);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count(), cells.size());
    EXPECT_EQ(kept->sheetSize(), (platform::Size { 32, 64 }));
    const auto whole = sheet();
    const auto drawn = [](const std::function<void(Rect)>& draw) {
        auto bitmap = platform::BitmapContext::make(80, 80, 2);
        platform::CurrentGraphicsContext current(bitmap.get());
        draw({ 3.25, 5, 30, 27.5 });
        return bitmap->unpremultipliedRGBA();
    };
    // The untouched bitmap is the baseline. Without the check against it, two draws that both did
    // nothing would pass as equal.
    const auto nothing = drawn([](Rect) {});
    for (const Rect& cell : cells) {
        for (const double alpha : { 1.0, 0.4 }) {
            const auto expected = drawn([&](Rect in) { whole->draw(cell, in, alpha); });
            EXPECT_NE(expected, nothing);
            EXPECT_EQ(drawn([&](Rect in) { kept->draw(cell, in, alpha); }), expected);
        }
    }
    // This rectangle lies inside the sheet and overlaps a kept cell, but only the exact rectangles
    // given to make can be drawn.
    EXPECT_EQ(drawn([&](Rect in) { kept->draw({ 1, 0, 16, 16 }, in, 1); }), nothing);
}

TEST_F(SpriteSheetTest, RedrawFailuresAreReportedByTheirStep)
{
    struct Case {
        const char* name;
        HVSpriteSheet::BitmapMaker makeBitmap;
        const char* reason;
    };
    // The maker passed to make stands between decoding and redrawing, so both failures can be
    // forced on a good file. The second gives a 1 x 1 bitmap where the sheet needs 64 x 128.
    const Case cases[] = {
        { "no bitmap", [](int, int) { return std::unique_ptr<platform::BitmapContext>(); }, "spriteResourceUnavailable" },
        { "wrong size", [](int, int) { return platform::BitmapContext::make(1, 1); }, "spriteDecodeFailed" },
    };
    for (const auto& c : cases) {
        receiver->events.clear();
        EXPECT_FALSE(HVSpriteSheet::make(bundle, "Sheet.tiff", c.makeBitmap)) << c.name;
        ASSERT_EQ(receiver->events.size(), 1u) << c.name;
        EXPECT_EQ(*receiver->events[0].find("reason"), Value(c.reason)) << c.name;
        EXPECT_EQ(*receiver->events[0].find("resource"), Value("Sheet.tiff")) << c.name;
    }
}

// A sheet taller than the largest a sheet may be is refused from its header,
// as unusable; one at the limit loads.
TEST_F(SpriteSheetTest, SheetsBeyondTheLargestPictureAreRefused)
{
    for (const int height : { HVSpriteSheet::maximumImageSize.height + 1, HVSpriteSheet::maximumImageSize.height }) {
        // One pixel wide, so the picture reaches the height limit with only four bytes per row.
        const auto image = platform::Image::make(1, height, std::vector<std::uint8_t>(static_cast<std::size_t>(height) * 4, 0xFF));
        ASSERT_TRUE(image);
        const auto png = platform::PNGCodec::encode(*image);
        ASSERT_TRUE(png);
        writeBytes(bundle->resourcePath() + "/Tall.png", *png);
        receiver->events.clear();
        const bool tooLarge = height > HVSpriteSheet::maximumImageSize.height;
        EXPECT_EQ(HVSpriteSheet::make(bundle, "Tall.png") == nullptr, tooLarge) << height;
        ASSERT_EQ(receiver->events.size(), tooLarge ? 1u : 0u) << height;
        if (tooLarge) {
            EXPECT_EQ(*receiver->events[0].find("reason"), Value("spriteResourceUnavailable"));
        }
    }
}

// A FIFO or a device in place of the sheet is unusable at once; the sheet is
// made in a child, which a wait for a writer would keep past its deadline.
TEST_F(SpriteSheetTest, FIFOsAndDevicesAreUnusableAtOnce)
{
    const std::filesystem::path sheet = std::filesystem::path(bundle->resourcePath()) / "Special.png";
    for (const test::SpecialFile kind : test::everySpecialFile) {
        ASSERT_TRUE(test::makeSpecialFile(sheet, kind));
        // The child has its own memory, so events it receives never show up in this process. What
        // the test needs is therefore returned as JSON.
        const auto result = test::runInChildProcess([&] {
            receiver->events.clear();
            const bool made = HVSpriteSheet::make(bundle, "Special.png") != nullptr;
            // No event, no reason and a reason that is not text all end as an empty string, which
            // the comparison below reports as a mismatch instead of crashing the child.
            const Value* reason = receiver->events.empty() ? nullptr : receiver->events[0].find("reason");
            return nlohmann::json { { "made", made }, { "reason", reason && reason->text() ? *reason->text() : "" } };
        }, std::chrono::seconds(2));
        ASSERT_FALSE(result.contains("timedOut")) << test::specialFileName(kind);
        EXPECT_EQ(result, (nlohmann::json { { "made", false }, { "reason", "spriteResourceUnavailable" } })) << test::specialFileName(kind);
    }
}

// Renderers of one saver that use the same sheet share it while one holds
// it; once none does, the file is read again.
TEST_F(SpriteSheetTest, OneFileMakesOneSheetWhileItIsHeld)
{
    auto first = sheet();
    auto second = sheet();
    ASSERT_TRUE(first);
    // Shared pointers compare by address, so this proves one object and not merely two equal
    // sheets.
    EXPECT_EQ(first, second);
    const std::weak_ptr<HVSpriteSheet> held = first;
    // Both owners have to go before the weak pointer can expire; a cache that held a strong
    // reference would keep it alive.
    first.reset();
    second.reset();
    EXPECT_TRUE(held.expired()) << "the sheets keep nothing of their own";
    EXPECT_TRUE(sheet());
}

TEST_F(SpriteSheetTest, DoubleResolutionSheetKeepsPointsAndRedrawsEveryPixel)
{
    auto made = sheet();
    ASSERT_TRUE(made);
    EXPECT_TRUE(receiver->events.empty());
    EXPECT_EQ(made->image().pointSize(), (platform::Size { 32, 64 }));
    EXPECT_EQ(made->pixels().pixelWidth(), 64);
    EXPECT_EQ(made->pixels().pixelHeight(), 128);
    EXPECT_EQ(made->pixels().pixelAt(0, 0), blue);
    // Row 127 is the bottom one, so red and green here and blue at row 0 show that the redraw did
    // not turn the picture over.
    EXPECT_EQ(made->pixels().pixelAt(0, 127), red);
    EXPECT_EQ(made->pixels().pixelAt(63, 127), green);
}

TEST_F(SpriteSheetTest, SourceRectanglesInPointsCropTheFlippedPixelRows)
{
    struct Case {
        const char* what;
        Rect source;
        platform::Size cellPixels;
        platform::PixelRGBA8 left;
    };
    // Points double into pixels and y is flipped: y 0 to 32 becomes rows 64 to 127. A source from
    // x 16 to 48 is cut at the sheet's edge at 32, leaving 32 pixels. Edges at 0.25 and 15.75
    // points fall at 0.5 and 31.5 pixels and widen to 0 and 32.
    const Case cases[] = {
        { "lower cell", { 0, 0, 32, 32 }, { 64, 64 }, red }, // rows 64...127 from the top
        { "upper cell", { 0, 32, 32, 32 }, { 64, 64 }, blue }, // rows 0...63
        { "lower right quarter", { 16, 0, 16, 32 }, { 32, 64 }, green },
        { "half outside, scaled to the whole destination", { 16, 0, 32, 32 }, { 32, 64 }, green },
        { "fractional edges widen to whole pixels", { 0.25, 0, 15.5, 32 }, { 32, 64 }, red },
    };
    for (const auto& c : cases) {
        auto made = sheet();
        platform::RecordingGraphicsContext recording({ 10, 10 });
        {
            platform::CurrentGraphicsContext current(&recording);
            made->draw(c.source, { 1, 2, 5, 6 }, 1);
        }
        auto images = recording.operations(Kind::drawImage);
        ASSERT_EQ(images.size(), 1u) << c.what;
        // The destination is unchanged even when the source was cut at the edge, so what remains
        // is stretched over all of it.
        EXPECT_EQ(images[0].rect, Rect(1, 2, 5, 6)) << c.what;
        EXPECT_EQ(images[0].imagePixelSize, c.cellPixels) << c.what;
        EXPECT_EQ(drawnLeft(*made, c.source), c.left) << c.what;
    }
}

TEST_F(SpriteSheetTest, OpacityIsLimitedAndTheContextStateComesBack)
{
    struct Case {
        double alpha;
        double drawnAlpha;
        std::uint8_t leftAlpha;
    };
    // Opacity is held between 0 and 1, and not-a-number counts as fully opaque. Half gives 0.5 *
    // 255 = 127.5, hence the tolerance of 1 below.
    const Case cases[] = {
        { 1.5, 1, 255 },
        { std::numeric_limits<double>::quiet_NaN(), 1, 255 },
        { -1, 0, 0 },
        { 0.5, 0.5, 128 },
    };
    auto made = sheet();
    for (const auto& c : cases) {
        platform::RecordingGraphicsContext recording;
        // An opacity other than the default shows two things: the draw replaces it, since 0.5 is
        // recorded as 0.5 and not 0.35, and the old value is back afterwards.
        recording.setAlpha(0.7);
        {
            platform::CurrentGraphicsContext current(&recording);
            made->draw({ 0, 0, 32, 32 }, { 0, 0, 4, 4 }, c.alpha);
        }
        auto images = recording.operations(Kind::drawImage);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].alpha, c.drawnAlpha) << c.alpha;
        EXPECT_EQ(recording.alpha(), 0.7);
        EXPECT_EQ(recording.saveDepth(), 0u);
        EXPECT_NEAR(drawnLeft(*made, { 0, 0, 32, 32 }, c.alpha).a, c.leftAlpha, 1) << c.alpha;
    }
}

TEST_F(SpriteSheetTest, UndrawableRequestsDrawAndCacheNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        Rect source;
        Rect destination;
    };
    const Case cases[] = {
        { "zero source width", { 0, 0, 0, 8 }, { 0, 0, 4, 4 } },
        { "infinite destination", { 0, 0, 8, 8 }, { 0, 0, inf, 4 } },
        { "not-a-number source", { 0, 0, std::nan(""), 8 }, { 0, 0, 4, 4 } },
        { "source wholly outside", { 40, 0, 8, 8 }, { 0, 0, 4, 4 } },
    };
    auto made = sheet();
    for (const auto& c : cases) {
        platform::RecordingGraphicsContext recording;
        {
            platform::CurrentGraphicsContext current(&recording);
            made->draw(c.source, c.destination, 1);
        }
        EXPECT_TRUE(recording.operations().empty()) << c.what;
    }
    // The request itself is drawable; only the context is absent. It must not leave a crop behind
    // either, as the count below covers all draws on this sheet.
    platform::CurrentGraphicsContext none(nullptr);
    made->draw({ 0, 0, 8, 8 }, { 0, 0, 4, 4 }, 1);
    EXPECT_EQ(made->cachedCropCount(), 0u);
    EXPECT_TRUE(receiver->events.empty());
}

// The key is the rectangle printed with seventeen significant digits, as
// printf's "%.17g" prints each number, for any value a rectangle may hold.
TEST(SpriteSheetCropKey, PrintsEachNumberAsSeventeenSignificantDigits)
{
    // Covers signed zero, the smallest and largest magnitudes, and numbers on both sides of the
    // switch to exponent form.
    const double values[] = { 0, -0.0, 0.1, -2, 1.0 / 3, 32, 1e21, 1e-7, 123456789.123456789, -4.9e-324, 1.7976931348623157e308,
        2.5e-310, 0.5, 1e16, 12345678901234567890.0, -0.000123 };
    for (const double a : values) {
        for (const double b : { 0.25, -1e300, 7.0 }) {
            const platform::Rect rect { a, b, -a, b * 3 };
            // The longest number takes 24 characters, as in -1.7976931348623157e+308. Four of
            // them, 12 characters of punctuation and the final zero make 109.
            char expected[160];
            std::snprintf(expected, sizeof expected, "{{%.17g, %.17g}, {%.17g, %.17g}}", rect.origin.x, rect.origin.y, rect.size.width,
                rect.size.height);
            EXPECT_EQ(HVSpriteSheet::cropKey(rect), expected);
        }
    }
}

TEST_F(SpriteSheetTest, CellsAreCroppedOnceByPrintedRectangle)
{
    EXPECT_EQ(HVSpriteSheet::cropKey({ 0, 0.1, 32, -2 }), "{{0, 0.10000000000000001}, {32, -2}}");
    auto made = sheet();
    platform::RecordingGraphicsContext recording;
    platform::CurrentGraphicsContext current(&recording);
    made->draw({ 0, 0, 8, 8 }, { 0, 0, 4, 4 }, 1);
    // Neither destination nor opacity is part of the key, so this draw reuses the first crop.
    made->draw({ 0, 0, 8, 8 }, { 4, 4, 4, 4 }, 0.5);
    EXPECT_EQ(made->cachedCropCount(), 1u);
    // A millionth of a point is enough for a different key, and so for a second crop.
    made->draw({ 0, 0, 8, 8.000001 }, { 0, 0, 4, 4 }, 1);
    EXPECT_EQ(made->cachedCropCount(), 2u);
    EXPECT_EQ(recording.count(Kind::drawImage), 3u);
}

TEST_F(SpriteSheetTest, CacheKeepsTheMostRecentlyDrawnCellsUpToItsBound)
{
    auto made = sheet();
    platform::RecordingGraphicsContext recording;
    platform::CurrentGraphicsContext current(&recording);
    // Steps of 1/64 are exact in binary, so each index has its own key. The highest index used is
    // 5 * capacity, and its x has to stay below the sheet's width of 32 or the cell would not be
    // drawn.
    auto source = [](std::size_t i) { return Rect(static_cast<double>(i) / 64, 0, 8, 8); };
    const std::size_t capacity = HVSpriteSheet::cropCacheCapacity;
    for (std::size_t i = 0; i < capacity; ++i)
        made->draw(source(i), { 0, 0, 4, 4 }, 1);
    EXPECT_EQ(made->cachedCropCount(), capacity);
    // Drawing cell 0 again leaves cell 1 as the oldest, so the next new cell pushes out 1 and not
    // 0.
    made->draw(source(0), { 0, 0, 4, 4 }, 1); // now the most recent
    made->draw(source(capacity), { 0, 0, 4, 4 }, 1);
    EXPECT_EQ(made->cachedCropCount(), capacity);
    EXPECT_TRUE(made->hasCachedCrop(source(0)));
    EXPECT_FALSE(made->hasCachedCrop(source(1)));
    EXPECT_TRUE(made->hasCachedCrop(source(capacity)));
    for (std::size_t i = 0; i < 4 * capacity; ++i)
        made->draw(source(capacity + 1 + i), { 0, 0, 4, 4 }, 1);
    EXPECT_EQ(made->cachedCropCount(), capacity);
    // The draws add up to capacity + 1 + 1 + 4 * capacity. Cells that were pushed out or reused
    // still count, as each draw reaches the context.
    EXPECT_EQ(recording.count(Kind::drawImage), 5 * capacity + 2);
}

} // namespace HVSpriteSheetTests
