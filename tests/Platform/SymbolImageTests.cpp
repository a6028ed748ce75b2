/*
 * Checks the built-in symbols by drawing them into a small bitmap and looking at the alpha of the
 * pixels. The `probe` helper draws one symbol in white and sums up which pixels it touched inside
 * and outside the given box, and how opaque the strongest one was. The tests compare these figures
 * across weights, scales, box shapes and the disabled state, and check that names are looked up
 * exactly.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/SymbolImage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace SymbolImageTests {

using namespace platform;

namespace {

// Pixel counts include partly covered pixels; `strongestAlpha` is the highest alpha found
// anywhere, from 0 to 255.
struct Coverage {
    int inside = 0;
    int outside = 0;
    int strongestAlpha = 0;
};

// Draws the symbol into a box in the middle of a larger bitmap and counts the
// touched pixels in and out of the box (pixel rows run top down).
Coverage probe(const SymbolImage& symbol, Rect box, SymbolWeight weight, bool enabled, double scale = 1)
{
    // The canvas is 64 points square whatever the scale, so at scale 2 it has 128 pixels a side
    // and the same box still fits.
    auto context = BitmapContext::make(static_cast<int>(64 * scale), static_cast<int>(64 * scale), scale);
    symbol.draw(*context, box, Color::white(), weight, enabled);
    Coverage coverage;
    for (int row = 0; row < context->pixelHeight(); ++row) {
        for (int column = 0; column < context->pixelWidth(); ++column) {
            const auto alpha = context->pixelAt(column, row).a;
            if (alpha == 0)
                continue;
            // Converts the middle of the pixel to points and flips the rows, since the box is
            // measured from the bottom: at scale 1, row 0 lies at y = 64 - 0 - 0.5 = 63.5.
            const Point centre { (column + 0.5) / scale, (context->pixelHeight() - row - 0.5) / scale };
            // The negative inset widens the box by half a pixel on each side, so a pixel that the
            // box's edge cuts through counts as inside.
            const bool within = box.insetBy(-0.5 / scale, -0.5 / scale).contains(centre);
            ++(within ? coverage.inside : coverage.outside);
            coverage.strongestAlpha = std::max<int>(coverage.strongestAlpha, alpha);
        }
    }
    return coverage;
}

} // namespace

TEST(SymbolImage, EveryKnownSymbolDrawsInsideItsBoxOnly)
{
    // A wide, a tall and a large square box, all within the 64-point canvas, so that stray drawing
    // would land on pixels that can be seen.
    const Rect boxes[] = { { 12, 14, 34, 22 }, { 20, 8, 10, 40 }, { 4, 4, 56, 56 } };
    for (const auto& name : SymbolImage::knownNames()) {
        const auto symbol = SymbolImage::named(name);
        ASSERT_TRUE(symbol) << name;
        for (const auto& box : boxes) {
            for (const auto weight : { SymbolWeight::ultraLight, SymbolWeight::regular, SymbolWeight::black }) {
                for (const double scale : { 1.0, 2.0 }) {
                    const auto coverage = probe(*symbol, box, weight, true, scale);
                    EXPECT_GT(coverage.inside, 0) << name << " at scale " << scale;
                    EXPECT_EQ(coverage.outside, 0) << name << " at scale " << scale << " weight " << static_cast<int>(weight);
                    // Lines thinner than a pixel only ever cover part of one.
                    if (weight != SymbolWeight::ultraLight && box.width() > 40) {
                        // Of the three boxes only the 56-point one is wide enough to get here; its
                        // lines must cover at least one pixel fully.
                        EXPECT_EQ(coverage.strongestAlpha, 255) << name;
                    }
                }
            }
        }
    }
}

TEST(SymbolImage, HeavierWeightsCoverMore)
{
    const auto symbol = *SymbolImage::named("xmark");
    const Rect box { 8, 8, 48, 48 };
    // Symbol, box and scale stay the same for all three, so a difference in the count can come
    // only from the weight.
    const int light = probe(symbol, box, SymbolWeight::thin, true).inside;
    const int regular = probe(symbol, box, SymbolWeight::regular, true).inside;
    const int heavy = probe(symbol, box, SymbolWeight::heavy, true).inside;
    EXPECT_LT(light, regular);
    EXPECT_LT(regular, heavy);
}

TEST(SymbolImage, DisabledSymbolsKeepFortyPercent)
{
    for (const auto& name : SymbolImage::knownNames()) {
        // Bold lines at this size cover some pixels fully, so the strongest alpha shows the
        // opacity itself: 0.4 * 255 = 102, give or take 1 for rounding.
        const auto coverage = probe(*SymbolImage::named(name), { 10, 10, 40, 40 }, SymbolWeight::bold, false);
        EXPECT_NEAR(coverage.strongestAlpha, 0.4 * 255, 1) << name;
    }
    // 40 % of the colour's own opacity, not of full opacity.
    auto context = BitmapContext::make(40, 40);
    SymbolImage::named("xmark")->draw(*context, { 0, 0, 40, 40 }, Color::white(0.5), SymbolWeight::black, false);
    // Half-opaque white at 40 % gives 0.5 * 0.4 = 0.2, or 51 of 255. The pixel is next to the
    // centre of the box, where the mark covers it completely.
    EXPECT_NEAR(context->pixelAt(20, 20).a, 0.2 * 255, 1);
}

TEST(SymbolImage, UnknownNamesAndEmptyBoxesDrawNothing)
{
    // Names must match exactly: an unknown suffix, an empty name and different capitals are all
    // refused. The check on `knownNames` below shows that the first one is known without its
    // suffix.
    EXPECT_FALSE(SymbolImage::named("square.and.arrow.up.fill"));
    EXPECT_FALSE(SymbolImage::named(""));
    EXPECT_FALSE(SymbolImage::named("XMARK"));
    EXPECT_TRUE(std::ranges::find(SymbolImage::knownNames(), "square.and.arrow.up") != SymbolImage::knownNames().end());
    const auto symbol = *SymbolImage::named("info.circle");
    EXPECT_EQ(probe(symbol, { 10, 10, 0, 20 }, SymbolWeight::regular, true).inside, 0);
    // 1e308 * 10 exceeds the range of a double and becomes infinity, so this box has no finite
    // width and must draw nothing.
    EXPECT_EQ(probe(symbol, { 10, 10, 1e308 * 10, 20 }, SymbolWeight::regular, true).inside, 0);
}

} // namespace SymbolImageTests
