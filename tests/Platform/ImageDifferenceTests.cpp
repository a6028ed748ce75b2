/*
 * Compares a base picture having one opaque pixel with several others through changedPixels and
 * checks the box edge by edge. Pictures of one size give a box, which is empty when no pixel
 * differs, while another size gives no box at all.
 */
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageDifference.h"

#include <gtest/gtest.h>

#include <vector>

namespace ImageDifferenceTests {

using namespace platform;

namespace {

// An 8 × 6 picture, transparent but for opaque pixels at `points` (x, y from the top).
Image picture(std::vector<std::pair<int, int>> points, int width = 8)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * 6 * 4, 0);
    // Points are not range-checked, so they must lie inside the picture. At width 8, (5, 4) is
    // pixel 37, whose alpha is byte 151.
    for (const auto& [x, y] : points)
        pixels[std::size_t(y * width + x) * 4 + 3] = 255;
    return *Image::make(width, 6, std::move(pixels));
}

} // namespace

TEST(ImageDifference, TheBoxHoldsEveryChangedPixelAndNothingMore)
{
    const Image base = picture({ { 1, 1 } });
    const struct {
        const char* what;
        Image next;
        // Right and bottom are exclusive: a change at (5, 4) alone gives 5, 4, 6, 5.
        std::optional<PixelRect> changed;
    } cases[] = {
        { "the same image", base, PixelRect {} },
        { "the same pixels in another image", picture({ { 1, 1 } }), PixelRect {} },
        { "one pixel more", picture({ { 1, 1 }, { 5, 4 } }), PixelRect { 5, 4, 6, 5 } },
        { "a pixel gone and one far away", picture({ { 7, 5 } }), PixelRect { 1, 1, 8, 6 } },
        { "the corners", picture({ { 1, 1 }, { 0, 0 }, { 7, 5 } }), PixelRect { 0, 0, 8, 6 } },
        { "another size", picture({ { 1, 1 } }, 9), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto changed = changedPixels(base, c.next);
        // Stops here on a mismatch, so the expected box is not read when empty.
        ASSERT_EQ(changed.has_value(), c.changed.has_value());
        if (changed) {
            EXPECT_EQ(changed->left, c.changed->left);
            EXPECT_EQ(changed->top, c.changed->top);
            EXPECT_EQ(changed->right, c.changed->right);
            EXPECT_EQ(changed->bottom, c.changed->bottom);
        }
    }
}

} // namespace ImageDifferenceTests
