/*
 * Checks the Towerstack effect from its stored settings down to the pixels it paints. Most checks
 * build a renderer through one factory, give it a frame made of tick, rate and seed, and then look
 * at the result as recorded drawing operations, as bitmap bytes or as damaged areas; the layout
 * arithmetic is called directly, without a renderer. A helper class keeps one bitmap across
 * frames, so that repainting part of a wall can be compared with painting it whole. Ticks and
 * seeds are written out, so the expected numbers do not depend on a clock.
 */
#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Towerstack/TowerstackConfiguration.h"
#include "Towerstack/TowerstackRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace hv::TowerstackTests {
namespace {

using namespace effects::test;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

// The saver is opened once, on the first call, and shared by later calls, while the renderer is
// made anew each time. Tests can therefore use different settings without one renderer's kept wall
// reaching another. With no argument nothing is stored and the defaults apply.
std::shared_ptr<TowerstackRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    static const auto saver = openBuiltSaver("Towerstack");
    return madeFromBuiltSaver(TowerstackRenderer::make(saver, storedNumbers(std::move(stored))), "Towerstack");
}

// The middle value is the default frame rate of 35, so a test's tick can be passed as the frame's
// index without conversion.
HVFrame frameAt(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 35, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

// Adding the comparison counts true as 1, so fills such as the background do not enter the total.
std::size_t imagesDrawn(const std::vector<RecordedOperation>& operations)
{
    std::size_t count = 0;
    for (const auto& op : operations)
        count += op.kind == Kind::drawImage;
    return count;
}

TEST(TowerstackSettings, ListAndDefaults)
{
    const auto& controls = towerstackControls();
    // The size is asserted, not just expected, because the lines below index up to controls[3].
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].key, "TowerstackAnimationType");
    EXPECT_EQ(controls[0].kind, HVControl::Kind::choice({ "Slow sweep", "Sweep", "Fade", "Rain" }));
    // The offset moves the zero-based choice to the stored number: the four names are stored as 1
    // to 4, so the default 3 is "Fade".
    EXPECT_EQ(controls[0].offset, 1);
    EXPECT_EQ(controls[2].kind, HVControl::Kind::toggle(1, 2));
    EXPECT_FALSE(controls[2].zeroIsMissing);
    EXPECT_EQ(controls[3].key, "TowerstackFrameRate");

    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->preferences()["TowerstackAnimationType"], 3);
    EXPECT_EQ(renderer->preferences()["TowerstackRainAmount"], 20);
    EXPECT_EQ(renderer->preferences()["TowerstackRainUniformity"], 2);
    EXPECT_EQ(renderer->framesPerSecond(), 35);
    // A stored 0 counts as missing and gives the default 3; merely limiting it to the range would
    // give 1. A 9 is present but too large, so it becomes the highest choice, 4.
    EXPECT_EQ(makeRenderer({ { "TowerstackAnimationType", 0 } })->preferences()["TowerstackAnimationType"], 3);
    EXPECT_EQ(makeRenderer({ { "TowerstackAnimationType", 9 } })->preferences()["TowerstackAnimationType"], 4);
}

TEST(TowerstackSheet, CellsFollowTheTwoBlocksOfTheSheet)
{
    struct Case {
        std::int64_t tile, frame;
        platform::Rect cell;
    };
    // Frames 0 to 15 lie in the upper block, at x = 30 * frame and y = 30 * tile. Later frames lie
    // in a block starting at y = 270, with x counted from frame 16: tile 3, frame 16 gives x = 0
    // and y = 270 + 90 = 360. Frame numbers outside 0 to 20 are limited, so 27 reads the cell of
    // 20 and -1 that of 0.
    const Case cases[] = {
        { 0, 0, { 0, 0, 30, 30 } },
        { 2, 15, { 450, 60, 30, 30 } },
        { 3, 16, { 0, 360, 30, 30 } },
        { 5, 19, { 90, 420, 30, 30 } },
        { 1, 20, { 120, 300, 30, 30 } },
        { 1, 27, { 120, 300, 30, 30 } },
        { 4, -1, { 0, 120, 30, 30 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TowerstackRenderer::cell(c.tile, c.frame), c.cell) << c.tile << "/" << c.frame;
}

// The generated sheet: 480 x 450 points at twice the pixels, and every one of
// the 126 cells the renderer reads, the only ones it keeps, holds an opaque
// tile; the six tiles and the frames of one tile differ.
TEST(TowerstackSheet, GeneratedSheetHoldsEveryCellTheRendererReads)
{
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    const HVSpriteCells& sheet = renderer->cells();
    EXPECT_TRUE(isTIFFFile(builtResource("Towerstack", TowerstackRenderer::sheetName)));
    EXPECT_EQ(sheet.sheetSize(), (platform::Size { 480, 450 }));
    // Six tiles with 21 frames each, 0 to 20, make 126.
    EXPECT_EQ(sheet.count(), 126u);
    for (const platform::Rect& cell : TowerstackRenderer::drawnCells()) {
        ASSERT_TRUE(sheet.cell(cell));
        EXPECT_EQ(sheet.cell(cell)->pixelWidth(), 60);
        EXPECT_EQ(sheet.cell(cell)->pixelHeight(), 60);
    }
    // Holds the pictures of the first and last frame of the tiles visited so far, twelve at the
    // end. The frames between are checked just for an opaque middle.
    std::vector<std::vector<std::uint8_t>> seen;
    for (std::int64_t tile = 0; tile < TowerstackRenderer::tileCount; ++tile) {
        for (std::int64_t frame = 0; frame <= TowerstackRenderer::lastFrame; ++frame) {
            auto context = platform::BitmapContext::make(30, 30);
            platform::CurrentGraphicsContext current(context.get());
            sheet.draw(TowerstackRenderer::cell(tile, frame), context->bounds(), 1.0);
            const auto middle = context->pixelAt(15, 15);
            EXPECT_EQ(middle.a, 255) << tile << "/" << frame;
            auto pixels = context->unpremultipliedRGBA();
            if (frame == 0 || frame == TowerstackRenderer::lastFrame) {
                // The comparison runs before the picture is added, otherwise it would meet itself
                // and fail.
                for (const auto& other : seen)
                    EXPECT_NE(pixels, other) << tile << "/" << frame;
                seen.push_back(std::move(pixels));
            }
        }
    }
}

TEST(TowerstackLayout, CellWallAndDropsOfASixteenHundredByThousandRectangle)
{
    // The side is 60 for a height of 1000. Partly covered cells count in the wall: 1600 / 60 =
    // 26.7 gives 27 columns and 1000 / 60 = 16.7 gives 17 rows. Drops are a percentage of the area
    // in cells, rounded down: 1600 * 1000 / 3600 = 444.4, of which 20 percent is 88.9, so 88, and
    // 60 percent is 266.7, so 266.
    const double side = TowerstackRenderer::cellSide(wide);
    EXPECT_EQ(side, 60);
    EXPECT_EQ(TowerstackRenderer::wall(wide, side), (TowerstackRenderer::Wall { 27, 17 }));
    EXPECT_EQ(TowerstackRenderer::dropCount(wide, side, 20), 88);
    EXPECT_EQ(TowerstackRenderer::dropCount(wide, side, 60), 266);
    const platform::Rect tiny { 0, 0, 20, 10 };
    // Six percent of 10 would be 0.6, so this is the lower limit of the side. With it, 200 / 9 =
    // 22.2 cells at 5 percent give 1.1, so one drop.
    EXPECT_EQ(TowerstackRenderer::cellSide(tiny), 3);
    EXPECT_EQ(TowerstackRenderer::dropCount(tiny, 3, 5), 1);
}

// Counts from a rectangle are limited before they become integers: a vast
// or overflowing rectangle gives the caps, never an out-of-range conversion.
TEST(TowerstackLayout, VastRectanglesGiveBoundedCounts)
{
    const double huge = std::numeric_limits<double>::max();
    // Width times height overflows to infinity in the first two rectangles; the third stays finite
    // but is far beyond the caps.
    const platform::Rect rects[] = { { 0, 0, huge, huge }, { 0, 0, huge, 1000 }, { 0, 0, 1e12, 1e6 } };
    for (const auto& rect : rects) {
        const double side = TowerstackRenderer::cellSide(rect);
        const auto cells = TowerstackRenderer::wall(rect, side);
        EXPECT_GE(cells.columns, 1);
        EXPECT_LE(cells.columns, 512);
        EXPECT_LE(cells.rows, 512);
        const auto drops = TowerstackRenderer::dropCount(rect, side, 60);
        EXPECT_GE(drops, 1);
        EXPECT_LE(drops, 4096);
    }
    EXPECT_EQ(TowerstackRenderer::dropCount({ 0, 0, huge, huge }, 3, 60), 4096);
    // A million divided by 3 is about 333,333 cells each way, so both directions reach the cap of
    // 512.
    EXPECT_EQ(TowerstackRenderer::wall({ 0, 0, 1e6, 1e6 }, 3), (TowerstackRenderer::Wall { 512, 512 }));
    // Frame numbers are cut, not rounded: 19.999 stays 19, so the last frame shows only once 20 is
    // reached. Negative values give 0.
    EXPECT_EQ(TowerstackRenderer::frameNumber(20.0), 20);
    EXPECT_EQ(TowerstackRenderer::frameNumber(19.999), 19);
    EXPECT_EQ(TowerstackRenderer::frameNumber(-0.5), 0);
}

TEST(TowerstackPicture, WallOnWhiteAndRainOnBlack)
{
    struct Case {
        std::int64_t animation;
        platform::Color background;
        std::size_t images;
    };
    const Case cases[] = {
        { 1, platform::Color::white(), 27 * 17 },
        { 2, platform::Color::white(), 27 * 17 },
        { 3, platform::Color::white(), 27 * 17 },
        { 4, platform::Color::black(), 88 },
    };
    for (const Case& c : cases) {
        auto renderer = makeRenderer({ { "TowerstackAnimationType", c.animation } });
        // The background must come first because a later fill would cover the tiles. The rain case
        // expects the 88 drops of the default amount of 20.
        const auto operations = recordFrame(*renderer, wide, frameAt(77));
        ASSERT_FALSE(operations.empty());
        EXPECT_EQ(operations.front().kind, Kind::fillRect);
        EXPECT_EQ(operations.front().fillColor, c.background) << c.animation;
        EXPECT_EQ(imagesDrawn(operations), c.images) << c.animation;
    }
    // A long thin rectangle draws at most 512 columns.
    auto renderer = makeRenderer({ { "TowerstackAnimationType", 2 } });
    // The side follows the height here, 100 giving 6, so the 17 rows remain while the columns,
    // about 1.7 million, are cut to 512.
    EXPECT_EQ(TowerstackRenderer::cellSide({ 0, 0, 1e7, 100 }), 6);
    EXPECT_EQ(imagesDrawn(recordFrame(*renderer, { 0, 0, 1e7, 100 }, frameAt(5))), 512u * 17u);
    // An infinite side yields no operations at all, not even the background.
    EXPECT_TRUE(recordFrame(*renderer, { 0, 0, 100, std::numeric_limits<double>::infinity() }, frameAt(5)).empty());
}

// Rain drops start wholly above the top edge: at the first tick of a drop's
// fall nothing of it is inside the rectangle yet.
TEST(TowerstackPicture, NonUniformDropsDrawOneMoreValueEachAndMoveEveryDrop)
{
    auto uniform = makeRenderer({ { "TowerstackAnimationType", 4 } });
    auto mixed = makeRenderer({ { "TowerstackAnimationType", 4 }, { "TowerstackRainUniformity", 1 } });
    const auto a = recordFrame(*uniform, wide, frameAt(10));
    const auto b = recordFrame(*mixed, wide, frameAt(10));
    // Both lists are read with the same index below, which pairs the drops by drawing order, so
    // the number of images has to agree before positions are compared.
    ASSERT_EQ(imagesDrawn(a), imagesDrawn(b));
    std::size_t sameSpot = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != Kind::drawImage)
            continue;
        EXPECT_EQ(a[i].rect.width(), 60);
        sameSpot += a[i].rect.origin == b[i].rect.origin;
        // A drop may lie up to one side of 60 beyond either horizontal edge, which covers the
        // moments before it enters and after it leaves. The small tolerance absorbs rounding.
        EXPECT_GE(a[i].rect.maxY(), wide.minY() - 1e-9);
        EXPECT_LE(a[i].rect.minY(), wide.maxY() + 60 + 1e-9);
    }
    EXPECT_EQ(sameSpot, 0u);
}

TEST(TowerstackPicture, SameFrameSameBytesInAnyOrder)
{
    for (std::int64_t animation = 1; animation <= 4; ++animation) {
        SCOPED_TRACE(animation);
        // The later tick is listed before the earlier one, so a picture that depended on what was
        // drawn before would show up here.
        EXPECT_TRUE(drawsTheSameInAnyOrder([animation] { return makeRenderer({ { "TowerstackAnimationType", animation } }); },
            { frameAt(500), frameAt(0) }, { 160, 100 }));
    }
}

// A frame bitmap kept from frame to frame, as a window that draws straight
// into its surface keeps it: cleared before each frame, the clear held back.
class TowerstackKeptFrame {
public:
    // The bitmap is sized in pixels while the size is given in points: 700 x 450 at scale 2 makes
    // 1400 x 900 pixels.
    TowerstackKeptFrame(platform::Size size, double scale)
        : m_frame(platform::BitmapContext::make(int(size.width * scale), int(size.height * scale), scale))
    {
    }

    std::vector<std::uint8_t> draw(HVSaverRenderer& renderer, const HVFrame& frame)
    {
        {
            // The copy operation makes the transparent colour replace the old pixels; blended
            // normally it would change nothing. The inner scope restores the state before the
            // renderer draws, so the copy operation does not leak into the frame.
            platform::GraphicsStateSaver saver(*m_frame);
            m_frame->setCompositingOperation(platform::CompositingOperation::copy);
            m_frame->setFillColor(platform::Color::clear());
            m_frame->fillRect(m_frame->bounds());
        }
        platform::CurrentGraphicsContext current(m_frame.get());
        EXPECT_TRUE(renderer.paintsEveryPixel(m_frame->bounds()));
        renderer.render(m_frame->bounds(), frame);
        // The bytes are read before the overlay goes on, so the returned picture is the renderer's
        // alone. The overlay stays in the bitmap and has to be gone from the next returned
        // picture.
        auto pixels = m_frame->unpremultipliedRGBA();
        if (m_overlay) {
            // Drawn over the wall after the frame, as the entrance's wordmark is.
            platform::GraphicsStateSaver saver(*m_frame);
            m_frame->setFillColor(platform::Color::rgb(1, 0, 0, 0.5));
            m_frame->fillRect(*m_overlay);
        }
        return pixels;
    }

    void overlay(platform::Rect over) { m_overlay = over; }

    platform::BitmapContext& bitmap() { return *m_frame; }

private:
    std::unique_ptr<platform::BitmapContext> m_frame;
    // While empty, nothing is drawn after the frame.
    std::optional<platform::Rect> m_overlay;
};

// A frame that still holds the last wall gets only the cells whose frame
// changed painted again, with the edge pixels they share with their
// neighbours (cells a fraction of a pixel wide here): frame after frame the
// kept bitmap is byte for byte the one a renderer drawing that frame first
// paints into a fresh bitmap, after a jump and a new seed too, after a
// reset, and where something was drawn over the wall after the frame.
TEST(TowerstackPicture, KeptWallPaintsWhatAWholeWallPaints)
{
    const platform::Size size { 700, 450 };
    for (const std::int64_t animation : { 1, 2, 3 }) {
        for (const double scale : { 1.0, 2.0 }) {
            SCOPED_TRACE(::testing::Message() << animation << " at " << scale);
            const std::map<std::string, std::int64_t> settings { { "TowerstackAnimationType", animation } };
            auto kept = makeRenderer(settings);
            TowerstackKeptFrame held(size, scale);
            // The fractional edges leave partly covered pixels around the overlay, which the next
            // frame must restore as well.
            held.overlay({ { 100.25, 80.5 }, { 57.3, 41.7 } });
            // Six consecutive ticks test partial repainting, 900 a jump in time, and the last two
            // a new seed followed by its next tick.
            std::vector<HVFrame> frames;
            for (std::uint64_t tick = 300; tick < 306; ++tick)
                frames.push_back(frameAt(tick));
            frames.push_back(frameAt(900));
            frames.push_back(frameAt(901, 7));
            frames.push_back(frameAt(902, 7));
            std::vector<std::uint8_t> first;
            for (const HVFrame& frame : frames) {
                const auto running = held.draw(*kept, frame);
                // The expected side gets a new renderer for each frame, so it has no earlier wall
                // to build on.
                ASSERT_EQ(running, framePixels(*makeRenderer(settings), frame, size, scale)) << frame.index;
                if (first.empty())
                    first = running;
            }
            // Goes back from tick 902 to 301 and expects a picture unlike that of 300; a wall that
            // stood still would otherwise pass the comparisons above.
            EXPECT_NE(first, held.draw(*kept, frames[1]));
        }
    }
    auto renderer = makeRenderer();
    TowerstackKeptFrame held(size, 1);
    (void)held.draw(*renderer, frameAt(10));
    // The bitmap still holds tick 10 while the renderer has been reset, so tick 11 must come out
    // right without relying on what the renderer knew.
    renderer->reset();
    EXPECT_EQ(held.draw(*renderer, frameAt(11)), framePixels(*makeRenderer(), frameAt(11), size));
}

// What the window is sent: nothing for a frame whose cells all show what
// they showed, and less than half the wall for a slow sweep's next frame.
TEST(TowerstackPicture, AHeldFrameChangesOnlyItsChangedCells)
{
    auto renderer = makeRenderer({ { "TowerstackAnimationType", 1 } });
    TowerstackKeptFrame held({ 1600, 1000 }, 1);
    (void)held.draw(*renderer, frameAt(300));
    // Taken after the first frame, which has to paint the whole wall. Drawing the same tick again
    // must then add no damage, even though the helper asks for a full clear first.
    const platform::DamageMark afterFirst = held.bitmap().damageMark();
    (void)held.draw(*renderer, frameAt(300));
    EXPECT_TRUE(held.bitmap().damageSince(afterFirst).isEmpty());
    const platform::DamageMark beforeNext = held.bitmap().damageMark();
    (void)held.draw(*renderer, frameAt(301));
    const platform::DamageRegion changed = held.bitmap().damageSince(beforeNext);
    EXPECT_FALSE(changed.isEmpty());
    std::int64_t area = 0;
    for (const platform::PixelRect& part : changed.rects())
        area += part.area();
    // The limit is 800,000 of the 1,600,000 pixels. Summing the parts counts any overlap twice,
    // which can only make the check stricter.
    EXPECT_LT(area, 1600 * 1000 / 2);
}

TEST(TowerstackResources, AMissingSheetFailsTheRendererWithOneEvent)
{
    // The scratch saver starts without the sheet, so the first attempt must return nothing and
    // report once. After the sheet is copied in, the same call succeeds and the event count stays
    // at 1: the earlier failure is not remembered and success reports nothing.
    ScratchSaver saver;
    EXPECT_FALSE(TowerstackRenderer::make(saver.bundle(), storedNumbers()));
    ASSERT_EQ(saver.events().size(), 1u);
    EXPECT_EQ(saver.eventText(0, "reason"), "spriteResourceUnavailable");
    EXPECT_EQ(saver.eventText(0, "resource"), "Towerstack_tiles.tiff");
    EXPECT_EQ(saver.eventText(0, "action"), "reject-renderer-use-local-failsafe");
    saver.copyBuiltResource("Towerstack", "Towerstack_tiles.tiff");
    EXPECT_TRUE(TowerstackRenderer::make(saver.bundle(), storedNumbers()));
    EXPECT_EQ(saver.events().size(), 1u);
}

} // namespace
} // namespace hv::TowerstackTests
