/*
 * Checks the store of pre-turned icon pictures that flying icon views can share in place of
 * rotating the icon at each draw. An angle is rounded to one of a fixed number of steps, and a
 * picture is kept for each combination asked for until a byte budget is full. The central rule is
 * that the store does not change the result: a view with it must match a view without it, pixel
 * for pixel, also when the store refuses a picture.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconSprites.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVFlyingIconView.h"

#include "Platform/Graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace HVFlyingIconSpritesTests {

using hv::HVFlyingIconSprites;
using hv::HVFlyingIconView;

namespace {

// An icon with no symmetry, so a wrong turn or flip shows.
platform::Image unevenIcon()
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Clears six pixels in one corner. Red then grows with x and green with y, up to 210,
            // so every turn or mirror image looks different.
            const std::uint8_t alpha = x + y < 3 ? 0 : 255;
            pixels.insert(pixels.end(), { std::uint8_t(alpha ? 30 * x : 0), std::uint8_t(alpha ? 30 * y : 0), std::uint8_t(alpha ? 90 : 0), alpha });
        }
    }
    return *platform::Image::make(8, 8, std::move(pixels));
}

std::vector<std::uint32_t> drawn(HVFlyingIconView& view, double scale)
{
    // The side in pixels: a 76-point view at scale 2 gives 152.
    const int side = static_cast<int>(std::lround(view.frame().width() * scale));
    auto context = platform::BitmapContext::make(side, side, scale);
    view.display(*context);
    const auto pixels = context->premultipliedPixels();
    std::vector<std::uint32_t> words;
    // Copied row by row through the row pointer, so no assumption is made that the rows lie end to
    // end in memory.
    for (int y = 0; y < side; ++y)
        words.insert(words.end(), pixels.row(y), pixels.row(y) + side);
    return words;
}

// The angle between neighbouring pictures. The table below expects 128 steps to a turn, which is
// 2.8125 degrees each.
constexpr double step = 2 * std::numbers::pi / HVFlyingIconSprites::turnSteps;

// Angles lie exactly on steps here, negative ones included, so rounding cannot account for a
// difference and the words must match exactly.
TEST(FlyingIconSprites, APictureOnAStepIsTheIconDrawnThere)
{
    const struct {
        double rotation;
        double scale;
    } cases[] { { 0, 1 }, { 5 * step, 1 }, { -37 * step, 2 }, { 64 * step, 2 } };
    const auto image = unevenIcon();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        HVFlyingIconView direct({ 0, 0, 76, 76 });
        direct.image = image;
        direct.rotation = c.rotation;
        HVFlyingIconView kept({ 0, 0, 76, 76 });
        kept.image = image;
        kept.rotation = c.rotation;
        kept.sprites = std::make_shared<HVFlyingIconSprites>();
        EXPECT_EQ(drawn(kept, c.scale), drawn(direct, c.scale));
        // Shows that the picture came through the store. Had the view drawn directly, the
        // comparison above would pass without testing anything.
        EXPECT_EQ(kept.sprites->count(), 1u);
    }
}

// Steps wrap into 0 to 127: one step back is 127, 127.6 rounds to 128 and becomes 0, and 1000
// becomes 104. Angles that are not finite count as 0.
TEST(FlyingIconSprites, AnglesRoundToTheNearestStep)
{
    const struct {
        double rotation;
        int step;
    } cases[] {
        { 0, 0 }, { 0.4 * step, 0 }, { 0.6 * step, 1 }, { -0.4 * step, 0 }, { -step, 127 }, { std::numbers::pi, 64 },
        { 2 * std::numbers::pi, 0 }, { 127.6 * step, 0 }, { 1000 * step, 1000 % 128 },
        { std::numeric_limits<double>::quiet_NaN(), 0 }, { std::numeric_limits<double>::infinity(), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVFlyingIconSprites::turnStep(c.rotation), c.step) << c.rotation;
}

TEST(FlyingIconSprites, PastTheBudgetTheIconIsDrawnDirectly)
{
    // 1024-point panels at scale 2 take 16 MiB each: two fill the budget.
    const auto image = unevenIcon();
    HVFlyingIconSprites sprites;
    // 1024 points at scale 2 are 2048 pixels a side, and at four bytes each that is 16,777,216
    // bytes. The differing second argument makes the next call a separate picture.
    EXPECT_NE(sprites.sprite(image, 8, 1024, 0, 2), nullptr);
    EXPECT_NE(sprites.sprite(image, 9, 1024, 0, 2), nullptr);
    // A new angle needs a third picture, which is refused. Nothing is evicted to make room, and
    // the budget may be filled to its last byte.
    EXPECT_EQ(sprites.sprite(image, 8, 1024, step, 2), nullptr);
    EXPECT_EQ(sprites.bytes(), HVFlyingIconSprites::byteBudget);
    // Kept pictures are still handed out; sizes that are no pictures are refused.
    EXPECT_NE(sprites.sprite(image, 9, 1024, 0, 2), nullptr);
    EXPECT_EQ(sprites.sprite(image, std::numeric_limits<double>::quiet_NaN(), 76, 0, 1), nullptr);
    EXPECT_EQ(sprites.sprite(image, 48, 76.5, 0, 1), nullptr);
    sprites.clear();
    EXPECT_EQ(sprites.bytes(), 0u);

    HVFlyingIconView view({ 0, 0, 76, 76 });
    view.image = image;
    view.rotation = 3 * step;
    HVFlyingIconView full({ 0, 0, 76, 76 });
    full.image = image;
    full.rotation = 3 * step;
    full.sprites = std::make_shared<HVFlyingIconSprites>();
    // Fills the budget before the view draws, so its own picture cannot be kept.
    full.sprites->sprite(image, 8, 1024, 0, 2);
    full.sprites->sprite(image, 9, 1024, 0, 2);
    EXPECT_EQ(drawn(full, 1), drawn(view, 1));
    // Still the two large pictures, so the view drew directly and left the store as it was.
    EXPECT_EQ(full.sprites->count(), 2u);
}

} // namespace

} // namespace HVFlyingIconSpritesTests
