/*
 * Checks that a bitmap's reported damage covers the pixels that drawing changed without growing
 * needlessly, and that fills the context holds back leave the same pixels as fills painted at
 * once. The region's rectangle list is tested alone first, because the later tests rely on it to
 * judge damage. Those take a mark, draw, and ask the context what changed since that mark, often
 * comparing the answer with the bitmap's words read before and after. The fill tests instead draw
 * the same frames twice, once as rectangles and once as paths, and compare the results.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "tests/Support/BitmapWords.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Graphics/Text/FontLibrary.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace BitmapDamageTests {

using namespace platform;

namespace {

// --- The region. ---

bool regionHolds(const DamageRegion& region, int x, int y)
{
    // Right and bottom edges are exclusive: { 0, 0, 10, 10 } holds (9, 9) but not (10, 9).
    // Rectangles may overlap, so the first hit is enough.
    for (const PixelRect& r : region.rects()) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    }
    return false;
}

TEST(DamageRegion, KeepsEveryPixelAddedWhenRectanglesMerge)
{
    DamageRegion region;
    std::vector<PixelRect> added;
    // Three times as many rectangles as the region may keep, so the later adds have to merge. The
    // multipliers scatter them without a random source: i = 5 gives { 85, 55, 95, 58 }.
    for (int i = 0; i < int(3 * DamageRegion::maxRects); ++i) {
        const PixelRect rect { (i * 397) % 1900, (i * 211) % 1000, (i * 397) % 1900 + 5 + i % 7, (i * 211) % 1000 + 3 + i % 5 };
        added.push_back(rect);
        region.add(rect);
        EXPECT_LE(region.rects().size(), DamageRegion::maxRects);
    }
    // The first and last pixel stand for the whole rectangle. They are looked up separately, since
    // the region promises to hold pixels, not to keep a rectangle in one piece.
    for (const PixelRect& r : added) {
        EXPECT_TRUE(regionHolds(region, r.left, r.top));
        EXPECT_TRUE(regionHolds(region, r.right - 1, r.bottom - 1));
    }
    // Merging grows the rectangles that grow least: far less than the bounds.
    std::int64_t area = 0;
    // Where kept rectangles overlap, the shared pixels are counted more than once, which only
    // makes the limit below harder to meet.
    for (const PixelRect& r : region.rects())
        area += r.area();
    EXPECT_LT(area, region.bounds().area() / 2);
}

TEST(DamageRegion, TakesNothingItHoldsAlreadyAndDropsWhatANewRectangleHolds)
{
    DamageRegion region(PixelRect { 0, 0, 10, 10 });
    // Lies inside the first rectangle and adds nothing. The next one stands apart and is kept, and
    // the empty one is ignored, which leaves two.
    region.add(PixelRect { 2, 2, 5, 5 });
    region.add(PixelRect { 20, 0, 22, 2 });
    region.add(PixelRect {});
    EXPECT_EQ(region.rects().size(), 2u);
    // Holds both kept rectangles, so it replaces them instead of joining the list as a third.
    region.add(PixelRect { -1, -1, 30, 30 });
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.rects()[0], (PixelRect { -1, -1, 30, 30 }));
    EXPECT_EQ(region.intersection({ 0, 0, 8, 4 }).bounds(), (PixelRect { 0, 0, 8, 4 }));
}

// Rectangles 4 pixels square, 10 apart along a row of 16: none holds another.
std::vector<PixelRect> spacedSquares(std::size_t count)
{
    // Index 17 is the second square of the second row, { 10, 10, 14, 14 }. The gaps of 6 pixels
    // let a test widen a square by one pixel without touching its neighbours.
    std::vector<PixelRect> squares;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = int(i % 16) * 10, y = int(i / 16) * 10;
        squares.push_back({ x, y, x + 4, y + 4 });
    }
    return squares;
}

TEST(DamageRegion, FindsTheRectangleThatHoldsOrIsHeldWhereverItIsKept)
{
    // Every place in the list, the first and the last few included.
    for (std::size_t count = 1; count <= 9; ++count) {
        // A fresh region for each pair of length and position, so a search that skips some entry
        // at the start, the middle or the end of the list fails for at least one pair.
        for (std::size_t at = 0; at < count; ++at) {
            DamageRegion region;
            for (const PixelRect& square : spacedSquares(count))
                region.add(square);
            const PixelRect target = spacedSquares(count)[at];
            // The target shrunk by a pixel on each side, 2 × 2, is held already, so the number of
            // rectangles must not change.
            region.add({ target.left + 1, target.top + 1, target.right - 1, target.bottom - 1 });
            EXPECT_EQ(region.rects().size(), count) << count << " kept, inside the one at " << at;
            const PixelRect around { target.left - 1, target.top - 1, target.right + 1, target.bottom + 1 };
            // The target widened by a pixel on each side holds that one square and no other. The
            // count stays the same because one rectangle goes and one comes, so the two counts
            // below check which of them is left.
            region.add(around);
            ASSERT_EQ(region.rects().size(), count) << count << " kept, around the one at " << at;
            EXPECT_EQ(std::count(region.rects().begin(), region.rects().end(), around), 1) << count << " kept, around the one at " << at;
            EXPECT_EQ(std::count(region.rects().begin(), region.rects().end(), target), 0) << count << " kept, around the one at " << at;
        }
    }
}

TEST(DamageRegion, WhenFullARectangleJoinsTheOneItGrowsLeast)
{
    const std::vector<PixelRect> squares = spacedSquares(DamageRegion::maxRects);
    // The region must keep more than 70 rectangles for these positions to exist in the list.
    for (std::size_t at : { std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(70), DamageRegion::maxRects - 1 }) {
        DamageRegion region;
        for (const PixelRect& square : squares)
            region.add(square);
        // Just right of the chosen square, in the gap before the next one.
        const PixelRect beside { squares[at].right + 1, squares[at].top, squares[at].right + 3, squares[at].bottom };
        // For the first square, { 0, 0, 4, 4 }, this is { 5, 0, 7, 4 }. Joining them makes 28
        // pixels out of 16, a growth of 12, while joining the next square, { 10, 0, 14, 4 }, would
        // make 36, a growth of 20.
        region.add(beside);
        ASSERT_EQ(region.rects().size(), DamageRegion::maxRects) << at;
        // The joined rectangle stays at the place of the one it grew from, so the same index finds
        // it.
        EXPECT_EQ(region.rects()[at], squares[at].united(beside)) << at;
    }
}

// Regions of overlapping rectangles (nested, crossing, sharing edges, and
// more than the region keeps apart) given as rectangles of which no two
// overlap: every pixel of the region lies in exactly one, and no other pixel
// in any.
TEST(DamageRegion, DisjointRectanglesHoldEachPixelOfTheRegionOnce)
{
    constexpr int gridWidth = 90, gridHeight = 70;
    std::uint32_t state = 12345;
    // A generator with a fixed seed, so a failing case number names the same rectangles on each
    // run. The low 8 bits are shifted away because they repeat after short cycles. The result lies
    // in 0 to below − 1, and `below` must be positive.
    auto next = [&state](int below) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(below));
    };
    const std::vector<std::vector<PixelRect>> fixed {
        { { 10, 10, 60, 50 }, { 13, 12, 63, 52 } },            // a square moved a little
        { { 0, 0, 90, 70 }, { 20, 20, 30, 30 } },              // one inside another
        { { 10, 0, 20, 70 }, { 0, 30, 90, 40 } },              // a cross
        { { 0, 0, 30, 30 }, { 30, 0, 60, 30 }, { 15, 15, 45, 45 } },
    };
    std::vector<std::vector<PixelRect>> cases = fixed;
    for (int c = 0; c < 300; ++c) {
        std::vector<PixelRect> rects;
        // The first 20 cases have up to 300 rectangles, to fill the region, and the rest up to 12,
        // where single overlaps matter more.
        const int count = 1 + next(c < 20 ? 300 : 12);
        for (int i = 0; i < count; ++i) {
            const int left = next(gridWidth - 1), top = next(gridHeight - 1);
            // At least one pixel wide and high and never past the grid: left = 88 leaves a width
            // of 1 or 2, so right is at most 90. The tally below is indexed without a check and
            // relies on this.
            rects.push_back({ left, top, left + 1 + next(gridWidth - left), top + 1 + next(gridHeight - top) });
        }
        cases.push_back(rects);
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        DamageRegion region;
        for (const PixelRect& rect : cases[c])
            region.add(rect);
        // Counts how often each pixel is covered. The region itself is the measure, not the
        // rectangles added, because merging may have made it hold more than they did.
        std::vector<int> times(gridWidth * gridHeight, 0);
        for (const PixelRect& rect : region.disjointRects()) {
            ASSERT_FALSE(rect.isEmpty());
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x)
                    ++times[std::size_t(y * gridWidth + x)];
        }
        int wrong = 0;
        // Adds up both kinds of error: a pixel of the region covered zero or several times, and a
        // pixel outside it covered at all.
        for (int y = 0; y < gridHeight; ++y)
            for (int x = 0; x < gridWidth; ++x)
                wrong += times[std::size_t(y * gridWidth + x)] != (regionHolds(region, x, y) ? 1 : 0);
        ASSERT_EQ(wrong, 0);
    }
    // A square moved a little: itself whole, and two strips of what it left.
    DamageRegion moved;
    for (const PixelRect& rect : fixed[0])
        moved.add(rect);
    // The second square sticks out 3 pixels to the right and 2 below. That L shape takes two
    // rectangles, which with the first square makes three.
    const auto parts = moved.disjointRects();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], fixed[0][0]);
}

TEST(PixelRect, CoveringWidensByAPixelAndLimitsWildExtents)
{
    const PixelRect fallback { 0, 0, 9, 9 };
    // Each edge goes outwards to a whole pixel and then one further: 2.5 becomes 2, then 1, and
    // 4.2 becomes 5, then 6. An edge already whole, like the top at 3, still moves by one.
    EXPECT_EQ(PixelRect::covering(2.5, 3, 4.2, 3.5, fallback), (PixelRect { 1, 2, 6, 5 }));
    // A single NaN among the edges is enough to get the fallback.
    EXPECT_EQ(PixelRect::covering(NAN, 0, 1, 1, fallback), fallback);
    // Infinite edges are cut to finite ones rather than replaced by the fallback. The limits must
    // still be far enough apart to hold a large rectangle, and close enough that the width stays
    // positive.
    const PixelRect huge = PixelRect::covering(-INFINITY, -1e300, INFINITY, 1e300, fallback);
    EXPECT_TRUE(huge.contains({ -100000, -100000, 100000, 100000 }));
    EXPECT_GT(huge.width(), 0);
}

// --- What drawing reports against what it changed. ---

using Drawing = std::function<void(GraphicsContext&, double shift)>;

// The shift moves a drawing to the right, in units of the context. Different shifts make each
// frame wipe the old place as well as paint the new one.
struct DrawingCase {
    const char* name;
    Drawing draw;
    bool small = true; // the damage stays well inside the bitmap
};

Image checkerImage(int side)
{
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
    for (int i = 0; i < side * side; ++i) {
        // A pixel is on when its row and column add up to an even number: in an image 6 wide,
        // pixel 7 is row 1, column 1, so it is on.
        const bool on = (i / side + i % side) % 2 == 0;
        pixels[std::size_t(i) * 4 + 0] = on ? 200 : 10;
        pixels[std::size_t(i) * 4 + 1] = 90;
        pixels[std::size_t(i) * 4 + 2] = on ? 30 : 180;
        pixels[std::size_t(i) * 4 + 3] = 255;
    }
    return *Image::make(side, side, std::move(pixels));
}

Path zigzag(double x, double y)
{
    // The corner at (x + 24, y) has an angle of about 24 degrees. A mitre there reaches about 4.8
    // half line widths past the corner, so the bounds of the points alone would miss it.
    Path path;
    path.moveTo({ x, y });
    path.lineTo({ x + 12, y + 30 });
    path.lineTo({ x + 24, y });
    path.lineTo({ x + 25, y + 28 });
    return path;
}

std::vector<DrawingCase> drawingCases()
{
    return {
        { "fillRect", [](GraphicsContext& c, double s) { c.setFillColor(Color::rgb(1, 0, 0)); c.fillRect({ 20 + s, 30, 7.3, 5.5 }); } },
        { "rotatedEllipse", [](GraphicsContext& c, double s) {
             // The ellipse is centred on the origin, so after the translation the rotation turns
             // it in place. Its damage has to come from the turned shape, not from the rectangle
             // passed in.
             c.translate(60 + s, 50);
             c.rotate(0.7);
             c.setFillColor(Color::rgb(0, 1, 0, 0.5));
             c.fillEllipse({ -15, -5, 30, 10 });
         } },
        { "sharpMiterJoins", [](GraphicsContext& c, double s) {
             c.setStrokeColor(Color::rgb(0.2, 0.4, 1));
             c.setLineWidth(3);
             c.strokePath(zigzag(30 + s, 30));
         } },
        { "squareCapsDashed", [](GraphicsContext& c, double s) {
             // Square caps add half the line width, 4.5, to both ends of a dash, so they close the
             // gaps of 3 and reach past the line's end points.
             StrokeStyle style;
             style.lineWidth = 9;
             style.cap = LineCap::square;
             style.dashes = { 4, 3 };
             c.setStrokeStyle(style);
             c.setStrokeColor(Color::white());
             c.strokeLine({ 20 + s, 20 }, { 60 + s, 70 });
         } },
        { "scaledStroke", [](GraphicsContext& c, double s) {
             // The scale makes the stroke three times as wide across but half as thick up and
             // down, so the damage can't widen by one amount on both axes. Dividing the shift by 3
             // keeps the step between frames at `s`.
             c.scale(3, 0.5);
             c.setStrokeColor(Color::white());
             c.setLineWidth(4);
             c.strokeEllipse({ 10 + s / 3, 60, 10, 40 });
         } },
        { "image", [](GraphicsContext& c, double s) {
             // The fractional origin puts the image's edges inside pixels, so partly covered
             // pixels have to be counted too.
             c.setInterpolationQuality(InterpolationQuality::high);
             c.drawImage(checkerImage(6), { 30.5 + s, 20.25, 17, 13 });
         } },
        { "bitmap", [](GraphicsContext& c, double s) {
             auto source = BitmapContext::make(8, 8);
             source->setFillColor(Color::rgb(0.5, 0.1, 0.9));
             source->fillEllipse({ 0, 0, 8, 8 });
             c.drawBitmap(*source, { 40 + s, 40, 16, 16 });
         } },
        { "radialGradientInCircle", [](GraphicsContext& c, double s) {
             const Gradient g({ { 0, Color::white() }, { 1, Color::rgb(0, 0, 1, 0) } });
             c.drawRadialGradient(g, { 50 + s, 45 }, 0, { 50 + s, 45 }, 12, { true, false });
         } },
        { "linearGradientInClip", [](GraphicsContext& c, double s) {
             c.clipToRect({ 25 + s, 25, 20, 15 });
             const Gradient g({ { 0, Color::white() }, { 1, Color::rgb(1, 0, 0) } });
             c.drawLinearGradient(g, { 0, 0 }, { 100, 0 });
         } },
        { "clippedToAPath", [](GraphicsContext& c, double s) {
             // The fill is larger than the 120 × 90 bitmap, so only the clip keeps the damage
             // small.
             c.clipToPath(Path::oval({ 30 + s, 30, 20, 20 }));
             c.setFillColor(Color::rgb(1, 1, 0));
             c.fillRect({ 0, 0, 200, 200 });
         } },
        { "clippedToAStroke", [](GraphicsContext& c, double s) {
             StrokeStyle style;
             style.lineWidth = 4;
             c.clipToStrokedPath(Path::oval({ 30 + s, 30, 20, 20 }), style);
             c.setFillColor(Color::rgb(0, 1, 1));
             c.fillRect({ 25 + s, 25, 30, 30 });
         } },
        { "sourceInShape", [](GraphicsContext& c, double s) {
             // The background beneath is opaque, so the ellipse does show. The case still counts
             // as small, so damage that spreads far beyond the shape fails.
             c.setCompositingOperation(CompositingOperation::sourceIn);
             c.setFillColor(Color::rgb(1, 0, 1, 0.6));
             c.fillEllipse({ 40 + s, 30, 15, 15 });
         } },
        { "layer", [](GraphicsContext& c, double s) {
             c.beginTransparencyLayer(0.5);
             c.setFillColor(Color::rgb(1, 0.5, 0));
             c.fillEllipse({ 30 + s, 50, 12, 12 });
             c.endTransparencyLayer();
         } },
        { "shadow", [](GraphicsContext& c, double s) {
             // The shadow is offset and blurred, so it changes pixels outside the rectangle that
             // casts it.
             c.setFillColor(Color::rgb(0.9, 0.9, 0.9));
             fillPathWithShadow(c, Path::rect({ 40 + s, 40, 10, 8 }), { { 4, -3 }, 6, Color::rgb(1, 0, 0, 0.8) });
         } },
        { "text", [](GraphicsContext& c, double s) {
             const TextStyle style(*Font::named("DejaVu Sans", 14), Color::rgb(1, 1, 0.6));
             TextLayout(AttributedString("Ag fjord", style)).draw(c, Point { 20 + s, 30 });
         } },
        { "fadedText", [](GraphicsContext& c, double s) {
             c.setAlpha(0.4);
             const TextStyle style(*Font::named("DejaVu Sans", 11), Color::white());
             TextLayout(AttributedString("quiet", style)).draw(c, Point { 45 + s, 60 });
         } },
        { "layerCopiedOver", [](GraphicsContext& c, double s) {
             // Copy replaces what lies beneath even where the layer is clear, so the change is not
             // limited to the ellipse and the case is not marked small.
             c.setCompositingOperation(CompositingOperation::copy);
             c.beginTransparencyLayer();
             c.setFillColor(Color::rgb(1, 0.5, 0));
             c.fillEllipse({ 30 + s, 50, 12, 12 });
             c.endTransparencyLayer();
         },
            false },
        { "unboundedText", [](GraphicsContext& c, double s) {
             // This operation keeps the background only where the glyphs are, so drawing a short
             // word can erase pixels far away from it.
             c.setCompositingOperation(CompositingOperation::destinationIn);
             const TextStyle style(*Font::named("DejaVu Sans", 12), Color::white());
             TextLayout(AttributedString("in", style)).draw(c, Point { 45 + s, 60 });
         },
            false },
        // Pixels written in place land after the held-back background, not under it.
        { "pixelsWrittenInPlace", [](GraphicsContext& c, double s) {
             // Writing pixels is not part of the general context, so this case needs a bitmap. The
             // cast to a reference throws if it gets anything else.
             auto& bitmap = dynamic_cast<BitmapContext&>(c);
             const int x = int(20 + s);
             bitmap.writePremultipliedPixels([&](const BitmapContext::WritablePixels& pixels) {
                 for (int y = 10; y < 20; ++y)
                     std::fill_n(pixels.row(y) + x, 6, 0xFF20C040u);
             });
             // The word is alpha, red, green, blue from the top byte down, and at full alpha the
             // premultiplied levels equal the plain ones. Reading the pixel at once shows that the
             // background filled before it has not covered it.
             EXPECT_EQ(bitmap.pixelAt(x, 15), (PixelRGBA8 { 0x20, 0xC0, 0x40, 0xFF }));
         },
            false },
    };
}

class DrawingDamage : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override { FontLibrary::reset(); }
};

// Each frame clears to a background and draws the case somewhere else; every
// pixel that changed from one frame to the next lies in the damage the
// context reported, and bounded drawing reports a small part of the bitmap.
TEST_P(DrawingDamage, EveryChangedPixelIsInTheReportedDamage)
{
    const double scale = GetParam();
    for (const DrawingCase& drawing : drawingCases()) {
        SCOPED_TRACE(drawing.name);
        // The pixel size grows with the scale, so the drawings have the same 120 × 90 units to
        // work in at both scales.
        auto context = BitmapContext::make(int(120 * scale), int(90 * scale), scale);
        ASSERT_NE(context, nullptr);
        const std::size_t width = std::size_t(context->pixelWidth());
        std::vector<std::uint32_t> before = hv::test::bitmapWords(*context);
        // Taken after the pixels are read and before anything is drawn, so the mark and `before`
        // describe the same state.
        DamageMark mark = context->damageMark();
        for (int frame = 0; frame < 4; ++frame) {
            context->setFillColor(Color::rgb(0.1, 0.1, 0.2));
            context->fillRect(context->bounds());
            {
                // Puts the state back after each drawing. A clip or transform left behind would
                // keep the next frame's background from covering the whole bitmap.
                GraphicsStateSaver saver(*context);
                drawing.draw(*context, frame * 13.0);
            }
            // Ask first, then take the new mark: the other way round, the frame's changes would
            // fall before the mark and be lost. With nothing drawn in between, each frame's damage
            // starts where the last one's ended.
            const DamageRegion damage = context->damageSince(mark);
            mark = context->damageMark();
            const std::vector<std::uint32_t> after = hv::test::bitmapWords(*context);
            int outside = 0;
            for (std::size_t i = 0; i < after.size(); ++i) {
                // Only missing damage is an error here. A pixel reported but unchanged is allowed,
                // as a background repainted with the same colour shows.
                if (after[i] != before[i] && !regionHolds(damage, int(i % width), int(i / width)))
                    ++outside;
            }
            EXPECT_EQ(outside, 0) << "frame " << frame;
            // The first frame paints its background over a new bitmap and so changes it
            // everywhere. From the second on, only the old and new places of the drawing differ,
            // and their common bounds must stay under half the bitmap.
            if (drawing.small && frame > 0) {
                EXPECT_LT(damage.bounds().area() * 2, std::int64_t(after.size())) << "frame " << frame;
            }
            before = after;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, DrawingDamage, ::testing::Values(1.0, 2.0));

TEST(BitmapDamage, AFrameThatRedrawsOnlyItsBackgroundChangesWhatThePreviousOneDrewThenNothing)
{
    auto context = BitmapContext::make(100, 80);
    // Two fills of the whole bitmap come before the optional disc, and the second hides the first.
    // Reporting either as damage would make the whole bitmap count as changed in each frame.
    auto frame = [&](bool withDisc) {
        context->setCompositingOperation(CompositingOperation::copy);
        context->setFillColor(Color::clear());
        context->fillRect(context->bounds()); // as a window clears
        context->setCompositingOperation(CompositingOperation::sourceOver);
        context->setFillColor(Color::black());
        context->fillRect(context->bounds());
        if (withDisc) {
            context->setFillColor(Color::rgb(1, 1, 1, 0.5));
            context->fillEllipse({ 10, 10, 10, 10 });
        }
    };
    frame(true);
    DamageMark mark = context->damageMark();
    frame(false);
    const DamageRegion afterDisc = context->damageSince(mark);
    EXPECT_FALSE(afterDisc.isEmpty());
    // Drawing counts y upwards and pixels count rows downwards. The disc at y 10 to 20 in a bitmap
    // 80 high is in rows 60 to 70, and two pixels of margin on each side give this rectangle.
    EXPECT_TRUE(PixelRect({ 8, 58, 22, 72 }).contains(afterDisc.bounds()));
    mark = context->damageMark();
    frame(false);
    // The frame before this one drew only the background too, so the pixels end as they began and
    // nothing may be reported.
    EXPECT_TRUE(context->damageSince(mark).isEmpty());
    // The centre of the disc that is gone: the background must really have been painted there, not
    // just left out of the damage.
    EXPECT_EQ(context->pixelAt(15, 65), (PixelRGBA8 { 0, 0, 0, 255 }));
}

TEST(BitmapDamage, AMarkOfAnotherBitmapOrTooOldGivesTheWholeBitmap)
{
    auto context = BitmapContext::make(30, 20);
    auto other = BitmapContext::make(30, 20);
    const PixelRect whole { 0, 0, 30, 20 };
    // A mark that no bitmap gave out says nothing about these pixels, so everything has to count
    // as changed.
    EXPECT_EQ(context->damageSince(DamageMark {}).bounds(), whole);
    EXPECT_EQ(context->damageSince(other->damageMark()).bounds(), whole);
    const DamageMark old = context->damageMark();
    // Nothing is drawn here, so only the age of the first mark can make the answer the whole
    // bitmap. A caller that holds a mark for long must expect this.
    for (int i = 0; i < 20; ++i)
        context->damageMark();
    EXPECT_EQ(context->damageSince(old).bounds(), whole);
    EXPECT_TRUE(context->damageSince(context->damageMark()).isEmpty());
}

// A kept picture copied anew over a bitmap that still holds it: only a
// held-back fill of the whole bitmap may have come since, and it is dropped
// unpainted; anything else keeps the bitmap as it is and says no.
TEST(BitmapDamage, HoldsPixelsOfAMarkOnlyWhenNothingButAHeldBackFillCameSince)
{
    // `since` is what happens between taking the mark and asking, and `holds` is the answer
    // expected afterwards.
    struct Case {
        const char* what;
        std::function<void(BitmapContext&)> since;
        bool holds;
    };
    const Case cases[] = {
        { "nothing", [](BitmapContext&) {}, true },
        { "a held-back clear", [](BitmapContext& c) { GraphicsStateSaver saver(c); c.setCompositingOperation(CompositingOperation::copy); c.setFillColor(Color::clear()); c.fillRect(c.bounds()); }, true },
        { "a drawn rectangle", [](BitmapContext& c) { c.setFillColor(Color::white()); c.fillRect({ 2, 2, 3, 3 }); }, false },
        { "a fill of part of it", [](BitmapContext& c) { GraphicsStateSaver saver(c); c.setCompositingOperation(CompositingOperation::copy); c.setFillColor(Color::clear()); c.fillRect({ 0, 0, 29, 20 }); }, false },
        { "a clip in force", [](BitmapContext& c) { c.clipToRect({ 0, 0, 10, 10 }); }, false },
    };
    for (const Case& c : cases) {
        auto context = BitmapContext::make(30, 20);
        context->setFillColor(Color::rgb(0, 0, 1));
        context->fillRect({ 5, 5, 10, 10 });
        const std::vector<std::uint8_t> drawn = context->unpremultipliedRGBA();
        const DamageMark mark = context->damageMark();
        // Lives until the end of the round, so a clip set by the case is still in force when the
        // question is asked. The fills inside the cases restore their own state before that.
        GraphicsStateSaver saver(*context);
        c.since(*context);
        EXPECT_EQ(context->holdsPixelsOf(mark), c.holds) << c.what;
        // A yes must leave the picture as it was drawn, with the clear gone, and report no damage
        // from it. In the other cases only the answer is checked.
        if (c.holds) {
            EXPECT_EQ(context->unpremultipliedRGBA(), drawn) << c.what;
            EXPECT_TRUE(context->damageSince(mark).isEmpty()) << c.what;
        }
    }
    auto context = BitmapContext::make(30, 20);
    // The same size and nothing drawn on either bitmap, yet the mark belongs to another one, so
    // the answer is no.
    EXPECT_FALSE(context->holdsPixelsOf(BitmapContext::make(30, 20)->damageMark()));
}

// --- Fills of the whole bitmap stay byte for byte what they were. ---

using Frame = std::function<void(GraphicsContext&, bool flatFillsAsPaths, int index)>;

// A fill of the bounds, or the same fill as a path, which the context never
// holds back, so it draws as it always did.
void fillAll(GraphicsContext& c, const Color& color, CompositingOperation op, bool asPath)
{
    // Restores operation and colour, so a frame can go on drawing with the state it had before.
    GraphicsStateSaver saver(c);
    c.setCompositingOperation(op);
    c.setFillColor(color);
    // Reaches from −1 to 999 in both directions, more than the bitmaps here at any scale used, so
    // the edges of the fill never show.
    const Rect everything { -1, -1, 1000, 1000 };
    if (asPath)
        c.fillPath(Path::rect(everything));
    else
        c.fillRect(everything);
}

struct FrameCase {
    const char* name;
    Frame frame;
};

std::vector<FrameCase> frameCases()
{
    return {
        { "window, view and renderer backgrounds", [](GraphicsContext& c, bool p, int i) {
             // Three fills in a row, of which the last is opaque and hides the others. A context
             // that holds fills back may drop the earlier ones, but the result must not show it.
             fillAll(c, Color::clear(), CompositingOperation::copy, p);
             fillAll(c, Color::black(), CompositingOperation::sourceOver, p);
             fillAll(c, Color::rgb(0.03, 0.05, 0.11), CompositingOperation::sourceOver, p);
             c.setFillColor(Color::rgb(0.9, 0.7, 0.2, 0.7));
             c.fillEllipse({ 5.0 + i * 9, 10, 14, 9 });
         } },
        { "backgrounds that change colour", [](GraphicsContext& c, bool p, int i) {
             fillAll(c, i % 2 ? Color::white() : Color::rgb(0.2, 0.3, 0.4), CompositingOperation::sourceOver, p);
             c.setStrokeColor(Color::rgb(1, 0, 0));
             c.strokeLine({ 0, 0 }, { 20.0 + i * 7, 30 });
         } },
        { "translucent copy and clear", [](GraphicsContext& c, bool p, int i) {
             // Copy puts the translucent colour in place of what was there instead of blending it.
             // In odd frames the clear then wipes it, whatever colour it is given.
             fillAll(c, Color::rgb(0.5, 0.6, 0.7, 0.4), CompositingOperation::copy, p);
             if (i % 2)
                 fillAll(c, Color::rgb(0.1, 0.9, 0.1), CompositingOperation::clear, p);
             c.setFillColor(Color::rgb(0, 0, 1, 0.5));
             c.fillRect({ 3.0 * i, 3, 5, 5 });
         } },
        { "a translucent fill over the background", [](GraphicsContext& c, bool p, int i) {
             fillAll(c, Color::black(), CompositingOperation::sourceOver, p);
             // The alpha goes from 0 in the first frame through 0.25, 0.5 and 0.75 to 1 in the
             // last, so this covers a fill that changes nothing, true blending and a fill that
             // hides the background.
             fillAll(c, Color::rgb(1, 1, 1, 0.25 * i), CompositingOperation::sourceOver, p);
             c.setFillColor(Color::rgb(1, 0, 0));
             c.fillEllipse({ 30, 5.0 + i, 6, 6 });
         } },
        { "a clip right after the background", [](GraphicsContext& c, bool p, int i) {
             // The background must reach the whole bitmap although a clip follows at once. If it
             // were painted only after the clip was set, the pixels outside the clip would keep
             // the last frame.
             fillAll(c, Color::rgb(0.2, 0.1, 0), CompositingOperation::sourceOver, p);
             GraphicsStateSaver saver(c);
             c.clipToRect({ 10, 10, 8, 8 });
             c.setFillColor(Color::rgb(0, 1, 0));
             c.fillRect({ 0, 0, 15.0 + i, 15 });
         } },
        { "trails without a background", [](GraphicsContext& c, bool p, int i) {
             // Only the first frame lays a background and the later ones fade what is there, so an
             // error in any frame is carried on into the next ones.
             if (i == 0)
                 fillAll(c, Color::black(), CompositingOperation::sourceOver, p);
             c.setFillColor(Color::rgb(0, 0, 0, 0.2));
             c.fillRect({ 0, 0, 64, 48 });
             c.setFillColor(Color::rgb(0.4, 1, 0.4));
             c.fillEllipse({ 4.0 * i, 2.0 * i, 5, 5 });
         } },
        { "a background and nothing else", [](GraphicsContext& c, bool p, int i) {
             fillAll(c, Color::black(), CompositingOperation::sourceOver, p);
             // The third frame has to wipe the white square of the second, and the last two
             // repaint a background that nothing was drawn on.
             if (i < 2) {
                 c.setFillColor(Color::white());
                 c.fillRect({ 10, 10, 10, 10 });
             }
         } },
        { "a background in a faded layer", [](GraphicsContext& c, bool p, int i) {
             fillAll(c, Color::black(), CompositingOperation::sourceOver, p);
             c.beginTransparencyLayer(0.5);
             // Fills the layer, not the bitmap, and reaches the bitmap at half strength when the
             // layer ends. Treating it as a new background for the bitmap would lose the black
             // beneath.
             fillAll(c, Color::rgb(0, 0.5, 1), CompositingOperation::sourceOver, p);
             c.setFillColor(Color::white());
             c.fillRect({ 10.0 + i, 10, 10, 10 });
             c.endTransparencyLayer();
         } },
    };
}

// The bitmap reused frame after frame, as a window's is, holds what a new
// bitmap drawing every frame so far with fills that are never held back holds.
TEST(BitmapDamage, HeldBackFillsGiveTheSamePixels)
{
    for (const FrameCase& frameCase : frameCases()) {
        SCOPED_TRACE(frameCase.name);
        for (double scale : { 1.0, 1.5 }) {
            auto reused = BitmapContext::make(int(64 * scale), int(48 * scale), scale);
            for (int i = 0; i < 5; ++i) {
                frameCase.frame(*reused, false, i);
                auto fresh = BitmapContext::make(reused->pixelWidth(), reused->pixelHeight(), scale);
                // Replays the frames from the first up to this one, because some cases build on
                // the pixels of earlier frames. For i = 2 that is frames 0, 1 and 2, on a bitmap
                // that has held nothing else.
                for (int j = 0; j <= i; ++j)
                    frameCase.frame(*fresh, true, j);
                EXPECT_EQ(hv::test::bitmapWords(*reused), hv::test::bitmapWords(*fresh)) << "frame " << i << " at scale " << scale;
            }
        }
    }
}

// A held-back fill leaves the words the drawing system's own fill leaves, for
// colours and alphas across their range (and past it): in the whole bitmap,
// and again over only what was drawn on it since.
TEST(BitmapDamage, HeldBackFillsOfAnyColourGiveTheWordsOfAFilledPath)
{
    struct HeldFill {
        Color color;
        CompositingOperation operation;
    };
    std::vector<HeldFill> fills;
    // Each step gives one opaque fill and one translucent copy. At v = 0.5 they are (0.5, 0.5,
    // 0.655) and (0.5, 0.85, 0.5) with alpha 0.5. The remainders let the channels run at different
    // speeds, so many combinations of levels and roundings occur.
    for (int step = 0; step <= 1000; ++step) {
        const double v = step / 1000.0;
        fills.push_back({ Color::rgb(v, 1 - v, std::fmod(v * 7.31, 1.0)), CompositingOperation::sourceOver });
        fills.push_back({ Color::rgb(1 - v, std::fmod(v * 3.7, 1.0), v, v), CompositingOperation::copy });
    }
    fills.push_back({ Color::rgb(1.5, -0.2, 0.5), CompositingOperation::sourceOver });
    fills.push_back({ Color::rgb(0.3, 0.6, 0.9, 2.0), CompositingOperation::copy });
    fills.push_back({ Color::rgb(0.3, 0.6, 0.9, 0.5), CompositingOperation::clear });
    for (const HeldFill& fill : fills) {
        auto held = BitmapContext::make(12, 8);
        fillAll(*held, fill.color, fill.operation, false);
        held->setFillColor(Color::rgb(0.1, 0.2, 0.3));
        // Two rectangles that cross, drawn between two equal fills. The second fill has to restore
        // both of them, the overlap included, to the words of the first.
        held->fillRect({ 2, 2, 5, 3 });
        held->fillRect({ 4, 1, 2, 6 });
        fillAll(*held, fill.color, fill.operation, false);
        auto path = BitmapContext::make(12, 8);
        // One fill is enough here. Opaque colours, copy and clear leave nothing of what was
        // beneath, so the two fills and the drawing on the other bitmap must come to the same
        // words.
        fillAll(*path, fill.color, fill.operation, true);
        ASSERT_EQ(hv::test::bitmapWords(*held), hv::test::bitmapWords(*path))
            << fill.color.red() << " " << fill.color.green() << " " << fill.color.blue() << " " << fill.color.alpha();
    }
}

} // namespace

// Drawing straight into the pixels counts as changed when it ends: all the
// pixels handed out, or where the drawing says it changed them (never past
// what was handed out). One left open counts whole once anything else draws
// or asks what changed.
TEST(BitmapDamage, DrawingStraightIntoPixelsCountsWhatItsEndSays)
{
    // Lies well inside the 100 × 80 bitmap, so the context can hand out exactly this rectangle, as
    // checked below.
    const PixelRect handedOut { 10, 10, 90, 60 };
    DamageRegion twoSpots;
    twoSpots.add({ 12, 12, 20, 20 });
    twoSpots.add({ 80, 50, 120, 70 }); // past what was handed out
    const struct {
        const char* name;
        std::function<void(BitmapContext&)> end;
        std::vector<PixelRect> counted;
    } cases[] = {
        { "whole", [](BitmapContext& c) { c.endDirectDrawing(); }, { handedOut } },
        { "where it changed", [&](BitmapContext& c) { c.endDirectDrawing(twoSpots); }, { { 12, 12, 20, 20 }, { 80, 50, 90, 60 } } },
        { "nowhere", [](BitmapContext& c) { c.endDirectDrawing(DamageRegion()); }, {} },
        { "left open", [](BitmapContext&) {}, { handedOut } },
        { "left open, then another", [](BitmapContext& c) {
             // Begins a second drawing while the first is still open. The second ends with no
             // changes, so what is counted can come only from the first, which never said what it
             // changed.
             ASSERT_TRUE(c.beginDirectDrawing({ 0, 0, 4, 4 }));
             c.endDirectDrawing(DamageRegion());
         },
            { handedOut } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = BitmapContext::make(100, 80);
        // Taken before the drawing begins, so that the damage covers it from beginning to end.
        const DamageMark mark = context->damageMark();
        const auto pixels = context->beginDirectDrawing(handedOut);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->bounds, handedOut);
        c.end(*context);
        const DamageRegion damage = context->damageSince(mark);
        std::int64_t area = 0;
        // Disjoint rectangles count a shared pixel once, so the area is exact. Together with the
        // corner checks below it catches both missing and surplus damage: the two spots come to 64
        // + 100 = 164 pixels, the second cut from 40 × 20 to 10 × 10.
        for (const PixelRect& r : damage.disjointRects())
            area += r.area();
        std::int64_t expectedArea = 0;
        for (const PixelRect& r : c.counted) {
            expectedArea += r.area();
            EXPECT_TRUE(regionHolds(damage, r.left, r.top) && regionHolds(damage, r.right - 1, r.bottom - 1));
        }
        EXPECT_EQ(area, expectedArea);
    }
}

} // namespace BitmapDamageTests
