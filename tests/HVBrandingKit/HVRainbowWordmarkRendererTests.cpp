/*
 * Exercises the renderer that turns a text into a glass wordmark image, from rounding the
 * requested width to pixels, through fitting the letter outlines into a design box 100 units wide,
 * to the caches for images and geometry. The fixture's tests share one process-wide renderer, so
 * its caches and counters are reset around each of them and the exact counts asserted here start
 * from zero. A cache hit shows in two ways: the returned images have the same data address, and
 * the generation count stands still.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HVRainbowWordmarkRendererTests {

using namespace hv;

namespace {

using hv::test::infinity;
using hv::test::notANumber;

class RendererTest : public ::testing::Test {
protected:
    // Resetting before and after keeps a test from inheriting images and leaves none behind for
    // other suites that use the same shared renderer.
    void SetUp() override { renderer().reset(); }
    void TearDown() override { renderer().reset(); }
    static HVRainbowWordmarkRenderer& renderer() { return HVRainbowWordmarkRenderer::shared(); }

    // The smallest image, in one of 64 distinct appearances.
    static std::optional<platform::Image> smallImage(int variant)
    {
        // The low three bits pick the finish, and bits 8, 16 and 32 set three appearance flags, so
        // there are 8 × 8 = 64 combinations. Variant 13 is the finish at index 5 with the first
        // flag on; variant 32 is variant 0 with just the third flag on.
        const auto finish = HVRainbowGlassFinishCases::allCases()[static_cast<std::size_t>(variant % 8)];
        return renderer().image("Hv", finish, variant & 8, variant & 16, variant & 32, false, 100, 1);
    }
};

} // namespace

TEST(HVRainbowWordmarkRenderer, PixelWidths)
{
    struct Case {
        double width;
        double scale;
        // Empty where the input gives no usable width.
        std::optional<std::int64_t> pixels;
    };
    // The product is rounded up to a multiple of 32 and held between 320 and 1536: 700 × 2 = 1400
    // becomes 44 × 32 = 1408. The scale is first held between 1 and 3, so 700 at 0.5 counts as 700
    // and gives 704, and 400 at 4 counts as 1200 and gives 1216. Infinite or NaN input gives no
    // width, but a finite width whose product overflows still gets the maximum.
    const Case cases[] = {
        { 100, 2, 320 },
        { 700, 2, 1408 },
        { 2000, 2, 1536 },
        { 700, 0.5, 704 },
        { 400, 4, 1216 },
        { 0, 1, 320 },
        { -50, 1, 320 },
        { 330, 1, 352 },
        { 1e300, 3, 1536 },
        { std::numeric_limits<double>::max(), 3, 1536 },
        { infinity, 1, std::nullopt },
        { -infinity, 1, std::nullopt },
        { 100, notANumber, std::nullopt },
        { notANumber, 1, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVRainbowWordmarkRenderer::pixelWidth(c.width, c.scale), c.pixels) << c.width << " @" << c.scale;
}

TEST_F(RendererTest, ImageSizeFollowsPixelsAndGeometry)
{
    const auto image = renderer().image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 700, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1408);
    const auto geometry = renderer().geometry("Halvorn");
    // One design unit is 1408 / 100 = 14.08 pixels here; rounding up keeps a last, partly covered
    // pixel row.
    EXPECT_EQ(image->pixelHeight(), static_cast<int>(std::ceil(geometry.height * 1408 / 100)));
    // This is the one image in the cache, so the byte count must equal its size, counted in full
    // rows.
    EXPECT_EQ(renderer().byteCount(), static_cast<std::int64_t>(image->bytesPerRow()) * image->pixelHeight());

    // Glass inside the first letter's box, nothing in the corners of the margin.
    const auto box = geometry.glyphs.front().boundingBox();
    // Three pixels in from the box's left edge, at half height, lands in the left stem of the H,
    // clear of its antialiased edge.
    const int column = static_cast<int>(box.minX() * 14.08) + 3;
    const int row = static_cast<int>(box.midY() * 14.08);
    EXPECT_GT(image->pixelAt(column, row).a, 128);
    EXPECT_EQ(image->pixelAt(0, 0).a, 0);
    EXPECT_EQ(image->pixelAt(1407, image->pixelHeight() - 1).a, 0);
}

TEST_F(RendererTest, NoImageForUnusableRequests)
{
    EXPECT_FALSE(renderer().image("Halvorn", HVRainbowGlassFinish::red, false, false, false, false, infinity, 1));
    EXPECT_FALSE(renderer().image("Halvorn", HVRainbowGlassFinish::red, false, false, false, false, 100, notANumber));
    EXPECT_FALSE(renderer().image("", HVRainbowGlassFinish::red, false, false, false, false, 100, 1));
    EXPECT_FALSE(renderer().image("   ", HVRainbowGlassFinish::red, false, false, false, false, 100, 1));
    // A bad width, a bad scale and a text without visible letters end alike: nothing is cached and
    // no generation is counted.
    EXPECT_EQ(renderer().cachedImageCount(), 0u);
    EXPECT_EQ(renderer().generationCount(), 0);
}

TEST_F(RendererTest, SpacesHaveNoOutlines)
{
    // Five characters give four glyphs, so once a text has spaces, an index into the glyphs is no
    // longer an index into the text.
    EXPECT_EQ(renderer().geometry("Hv Hv").glyphs.size(), 4u);
    const auto empty = renderer().geometry("  ");
    EXPECT_TRUE(empty.glyphs.empty());
    // Without letters, just the two margins of 3 units are left.
    EXPECT_EQ(empty.height, 6);
}

TEST_F(RendererTest, GeometryFitsTheDesignBox)
{
    const auto geometry = renderer().geometry("Halvorn");
    ASSERT_EQ(geometry.glyphs.size(), 7u);
    // Each bound starts at the opposite end of the 0 to 100 range, so the first glyph replaces it.
    double minX = 100, maxX = 0, minY = 100, maxY = 0;
    for (const auto& glyph : geometry.glyphs) {
        const auto box = glyph.boundingBox();
        minX = std::min(minX, box.minX());
        maxX = std::max(maxX, box.maxX());
        minY = std::min(minY, box.minY());
        maxY = std::max(maxY, box.maxY());
    }
    EXPECT_NEAR(minY, 3, 1e-9);
    EXPECT_NEAR(geometry.height, maxY + 3, 1e-9);
    // Equal side margins make the two edges add up to 100: 3 and 97 for a full-width text, 20 and
    // 80 for a narrower one.
    EXPECT_NEAR(minX + maxX, 100, 1e-9); // centred
    // The letters are scaled until one side fills its limit, 94 wide or 20 high; if neither did,
    // the text would be smaller than it could be. The two checks that follow make sure the other
    // side does not overshoot.
    EXPECT_TRUE(std::abs(maxX - minX - 94) < 1e-9 || std::abs(maxY - minY - 20) < 1e-9);
    EXPECT_LE(maxX - minX, 94 + 1e-9);
    EXPECT_LE(maxY - minY, 20 + 1e-9);
}

TEST_F(RendererTest, RepeatedRequestsAreServedFromTheCache)
{
    const auto first = renderer().image("Halvorn", HVRainbowGlassFinish::blue, false, false, false, false, 400, 1);
    const auto again = renderer().image("Halvorn", HVRainbowGlassFinish::blue, false, false, false, false, 410, 1);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->data(), again->data()); // 400 and 410 points round to the same 416 pixels
    EXPECT_EQ(renderer().generationCount(), 1);

    // The light-contrast flag counts only in the light appearance.
    const auto darkEnhanced = renderer().image("Halvorn", HVRainbowGlassFinish::blue, true, false, false, true, 400, 1);
    const auto darkPlain = renderer().image("Halvorn", HVRainbowGlassFinish::blue, true, false, false, false, 400, 1);
    ASSERT_TRUE(darkEnhanced && darkPlain);
    // The same address although the last flag differs: in the dark appearance both requests must
    // lead to one cache entry.
    EXPECT_EQ(darkEnhanced->data(), darkPlain->data());
    EXPECT_EQ(renderer().generationCount(), 2);
    // The tick moves on with each of the four requests, hits included, while the generation count
    // covers the two real renders.
    EXPECT_EQ(renderer().tick(), 4u);
}

TEST_F(RendererTest, LeastRecentlyUsedEntryIsEvicted)
{
    for (int variant = 0; variant < 32; ++variant)
        ASSERT_TRUE(smallImage(variant));
    EXPECT_EQ(renderer().cachedImageCount(), 32u);
    ASSERT_TRUE(smallImage(0)); // a hit makes variant 0 the most recent
    EXPECT_EQ(renderer().generationCount(), 32);

    ASSERT_TRUE(smallImage(32)); // evicts variant 1, now the least recent
    EXPECT_EQ(renderer().cachedImageCount(), 32u);
    // Still a hit, because the earlier request moved variant 0 behind variant 1 in the order of
    // eviction. The count stays at 33: the first 32 renders and variant 32.
    ASSERT_TRUE(smallImage(0));
    EXPECT_EQ(renderer().generationCount(), 33);
    // Variant 1 has to be rendered anew, which shows that it was the entry dropped.
    ASSERT_TRUE(smallImage(1));
    EXPECT_EQ(renderer().generationCount(), 34);
}

// A forgotten image leaves the cache with its bytes, and only it: the next
// request renders the same pixels again, and other images stay kept.
TEST_F(RendererTest, AForgottenImageIsRenderedAgainOnRequest)
{
    // Rendered first, so that the byte count taken next is exactly what must remain once the other
    // image is forgotten.
    const auto other = renderer().image("Halvorn", HVRainbowGlassFinish::blue, false, false, false, false, 400, 1);
    const auto before = renderer().byteCount();
    const auto first = renderer().image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 800, 1);
    ASSERT_TRUE(other && first);
    renderer().forgetImage("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 790, 1); // the same 800 pixels
    // A NaN width has no pixel width and so matches no entry; the call must leave the cache as it
    // is.
    renderer().forgetImage("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, notANumber, 1);
    EXPECT_EQ(renderer().byteCount(), before);
    EXPECT_EQ(renderer().cachedImageCount(), 1u);
    const auto again = renderer().image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 800, 1);
    ASSERT_TRUE(again);
    // The first image is still held, so its buffer cannot be reused and a new address means a new
    // render.
    EXPECT_NE(again->data(), first->data());
    EXPECT_EQ(again->pixels(), first->pixels());
    EXPECT_EQ(renderer().image("Halvorn", HVRainbowGlassFinish::blue, false, false, false, false, 400, 1)->data(), other->data());
    // Blue was rendered once and ice twice; the last blue request was a hit.
    EXPECT_EQ(renderer().generationCount(), 3);
}

TEST_F(RendererTest, ByteLimitKeepsTheCacheUnderSixteenMebibytes)
{
    // Eight images are far below the limit of 32 entries, so if fewer remain, the byte limit has
    // evicted the rest. It is passed once the eight average more than 2 MiB each.
    for (int variant = 0; variant < 8; ++variant)
        ASSERT_TRUE(renderer().image("Halvorn", HVRainbowGlassFinishCases::allCases()[static_cast<std::size_t>(variant)], true, false, false, false, 1536, 1));
    EXPECT_LT(renderer().cachedImageCount(), 8u);
    EXPECT_LE(renderer().byteCount(), 16 * 1024 * 1024);
}

TEST_F(RendererTest, GeometryCacheEmptiesAtThirtyThreeTexts)
{
    std::string text;
    for (int i = 0; i < 32; ++i) {
        // Each pass adds a space, which gives 32 distinct texts. Blank texts produce no image, but
        // their geometry is kept all the same.
        text += ' ';
        (void)renderer().image(text, HVRainbowGlassFinish::red, false, false, false, false, 100, 1);
    }
    EXPECT_EQ(renderer().cachedGeometryCount(), 32u);
    (void)renderer().image(text + ' ', HVRainbowGlassFinish::red, false, false, false, false, 100, 1);
    // The thirty-third text empties the full cache before it is stored, instead of pushing out a
    // single old entry.
    EXPECT_EQ(renderer().cachedGeometryCount(), 1u);
}

TEST_F(RendererTest, BubblesAreRepeatableAndInsideTheirGlyph)
{
    const auto geometry = renderer().geometry("Halvorn");
    for (std::size_t i = 0; i < geometry.glyphs.size(); ++i) {
        const auto& glyph = geometry.glyphs[i];
        const std::string key = "about:Halvorn:" + std::to_string(i);
        const auto bubbles = HVRainbowWordmarkRenderer::bubbles(glyph, key, 0.42);
        // The same glyph, key and inset must give equal bubbles, or the glass would change from
        // one render to the next.
        EXPECT_EQ(bubbles, HVRainbowWordmarkRenderer::bubbles(glyph, key, 0.42));
        EXPECT_LE(bubbles.size(), 7u);
        const auto box = glyph.boundingBox();
        for (const auto& bubble : bubbles) {
            EXPECT_GE(bubble.opacity, 0.68);
            EXPECT_LT(bubble.opacity, 1.0);
            // A bubble's position is a fraction of the glyph's box, x of its width and y of its
            // height.
            const platform::Point centre { box.minX() + box.width() * bubble.x, box.minY() + box.height() * bubble.y };
            // Half the bubble's width, plus the 0.42 passed in and 0.1 more: size 0.2 in a box 12
            // units wide reaches 1.2 + 0.52 = 1.72. The probes are the corners of a square, which
            // lie farther out than the reach itself.
            const double reach = box.width() * bubble.size / 2 + 0.42 + 0.1;
            const platform::Point probes[] = { centre, { centre.x - reach, centre.y - reach }, { centre.x + reach, centre.y - reach },
                { centre.x - reach, centre.y + reach }, { centre.x + reach, centre.y + reach } };
            for (const auto& probe : probes)
                EXPECT_TRUE(glyph.contains(probe)) << key;
        }
    }
    // The letter "H" has room: it gets its full target count, 3 to 7.
    const auto bubbles = HVRainbowWordmarkRenderer::bubbles(geometry.glyphs[0], "about:Halvorn:0", 0.42);
    EXPECT_GE(bubbles.size(), 3u);
}

} // namespace HVRainbowWordmarkRendererTests
