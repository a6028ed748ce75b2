/*
 * Checks the collection wordmark, which joins an icon and glass letters into one bitmap, caches it
 * by text and look, and draws it scaled to a view. The renderer tests cover cache keys, cropping,
 * reuse and the entry limit. The view tests record drawing operations to see whether the
 * composition, the plain glass wordmark or plain text was used. Both renderers keep process-wide
 * caches, so the fixture empties them around each test and also clears the resource folder
 * override.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionBrand.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmarkRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace HVCollectionWordmarkTests {

using namespace hv;
using Kind = platform::RecordedOperation::Kind;

namespace {

class CollectionWordmarkTest : public ::testing::Test {
protected:
    // Tests here count cached images and generated letters, so images left by an earlier test
    // would make the counts wrong.
    void SetUp() override { resetCaches(); }
    void TearDown() override
    {
        // A test may have hidden the icon by moving the resource folder. Clearing the override
        // here also covers tests that stop at a failed assertion.
        HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
        resetCaches();
    }
    static void resetCaches()
    {
        HVCollectionWordmarkRenderer::resetCache();
        HVRainbowWordmarkRenderer::shared().reset();
    }
    // Displays the view into a recorder and keeps the image and text operations. Other recorded
    // operations are dropped, so a test can state exactly how many things were drawn.
    static std::vector<platform::RecordedOperation> draw(platform::View& view)
    {
        platform::RecordingGraphicsContext context(view.bounds().size);
        view.display(context);
        std::vector<platform::RecordedOperation> drawn;
        for (const auto& operation : context.operations()) {
            if (operation.kind == Kind::drawImage || operation.kind == Kind::text)
                drawn.push_back(operation);
        }
        return drawn;
    }
};

// What a wordmark draws of `image` in `bounds` at one pixel per point: a
// copy at the pixels the fitted image covers, not the large image itself.
platform::Size coveredPixels(const platform::Image& image, const platform::Rect& bounds)
{
    // Fits the image with the plain wordmark's own rule, then rounds up so that a partly covered
    // pixel still counts.
    const auto fitted = HVRainbowWordmark::fittedRect({ double(image.pixelWidth()), double(image.pixelHeight()) }, bounds);
    return { std::ceil(fitted.width()), std::ceil(fitted.height()) };
}

} // namespace

TEST(HVCollectionWordmarkRenderer, KeysNameEveryInputInOrder)
{
    EXPECT_EQ(HVCollectionWordmarkRenderer::cacheKey("Tilesplit", HVRainbowGlassFinish::ice, true, false, false, false),
        "Tilesplit|ice|true|false|false|false");
    // A separator inside the text is left as it is. The five fields after the text are plain
    // words, so the key stays unambiguous when read from the end.
    EXPECT_EQ(HVCollectionWordmarkRenderer::cacheKey("A|B", HVRainbowGlassFinish::red, false, true, false, true), "A|B|red|false|true|false|true");
    EXPECT_EQ(HVCollectionWordmarkRenderer::cacheKey("", HVRainbowGlassFinish::violet, false, false, true, false), "|violet|false|false|true|false");
}

TEST(HVCollectionWordmarkRenderer, CropKeepsTheInkWithAMarginInWholePixels)
{
    // The ink is given in units that the factor 15.36 turns into pixels, while the image and the
    // expected crop are in pixels.
    struct Case {
        platform::Rect ink;
        platform::Size image;
        platform::Rect expected;
    };
    // The first row, with two pixels of margin: left 10 * 15.36 - 2 = 151.6, down to 151; right 90
    // * 15.36 + 2 = 1384.4, up to 1385; hence a width of 1234. Vertically 44.08 goes down to 44
    // and 355.28 up to 356, a height of 312. In the second row the image ends at 300, which leaves
    // 256.
    const Case cases[] = {
        { { 10, 3, 80, 20 }, { 1536, 1000 }, { 151, 44, 1234, 312 } },
        { { 10, 3, 80, 20 }, { 1536, 300 }, { 151, 44, 1234, 256 } },     // limited to the image
        { { 0, 0, 100, 20 }, { 1536, 400 }, { 0, 0, 1536, 310 } },        // the margin leaves the image
        { { 200, 3, 10, 10 }, { 1536, 400 }, {} },                        // nothing on the image
        { { NAN, 3, 10, 10 }, { 1536, 400 }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVCollectionWordmarkRenderer::cropRect(c.ink, 15.36, c.image), c.expected) << c.ink.minX() << "," << c.image.height;
}

TEST_F(CollectionWordmarkTest, ComposesIconAndLettersOnceAndCachesByLook)
{
    ASSERT_TRUE(HVCollectionBrand::prismloop()) << "the build draws Prismloop.png into the framework's resources";
    const auto first = HVCollectionWordmarkRenderer::image("Tilesplit", HVRainbowGlassFinish::ice, false, false, false, false);
    ASSERT_TRUE(first);
    const auto again = HVCollectionWordmarkRenderer::image("Tilesplit", HVRainbowGlassFinish::ice, false, false, false, false);
    ASSERT_TRUE(again);
    // Comparing the data pointers shows that the pixels are shared, where equal contents would
    // also be true of a second rendering.
    EXPECT_EQ(again->data(), first->data()); // the cached bitmap itself
    EXPECT_EQ(HVRainbowWordmarkRenderer::shared().generationCount(), 1);
    EXPECT_EQ(HVCollectionWordmarkRenderer::cachedImageCount(), 1u);
    // The cost is the bitmap's size in bytes. It is widened before multiplying so that the product
    // cannot overflow an int.
    EXPECT_EQ(HVCollectionWordmarkRenderer::cachedCost(), std::int64_t(first->bytesPerRow()) * first->pixelHeight());

    // Changing a single flag gives another key and so a second entry.
    ASSERT_TRUE(HVCollectionWordmarkRenderer::image("Tilesplit", HVRainbowGlassFinish::ice, true, false, false, false));
    EXPECT_EQ(HVCollectionWordmarkRenderer::cachedImageCount(), 2u);

    // The icon sits on the left at the letters' height, the letters after a gap.
    const int h = first->pixelHeight();
    EXPECT_LT(h, 1536 / 4);
    // Takes the icon as about one height wide and samples its centre. The next sample, at 1.12
    // heights, is midway between the icon's edge and 1.24 heights, where the letters are expected
    // to begin.
    EXPECT_GT(first->pixelAt(h / 2, h / 2).a, 200);
    EXPECT_EQ(first->pixelAt(int(h * 1.12), h / 2).a, 0); // inside the gap
    EXPECT_GT(first->pixelWidth(), int(h * 1.24) + 1000);
}

TEST_F(CollectionWordmarkTest, TheCacheKeepsSixteenEntries)
{
    ASSERT_TRUE(HVCollectionBrand::prismloop());
    // The finish repeats after eight rounds, but the two flags then change: i & 8 is set for 8 to
    // 15 and i & 16 for 16 and 17. That makes 18 different keys, two more than the cache may hold.
    for (int i = 0; i < 18; ++i) {
        const auto finish = HVRainbowGlassFinishCases::allCases()[static_cast<std::size_t>(i % 8)];
        ASSERT_TRUE(HVCollectionWordmarkRenderer::image("Hv", finish, i & 8, i & 16, false, false));
    }
    EXPECT_EQ(HVCollectionWordmarkRenderer::cachedImageCount(), 16u);
    EXPECT_LE(HVCollectionWordmarkRenderer::cachedCost(), HVCollectionWordmarkRenderer::cacheCostLimit);
}

TEST_F(CollectionWordmarkTest, ShowsTheCompositionWithItsLabel)
{
    HVCollectionWordmark view("Tilesplit", HVRainbowGlassFinish::ice, false, { 0, 0, 600, 100 });
    EXPECT_EQ(view.accessibilityLabel(), "Tilesplit, Rainbow ScreenSaver Quon");
    EXPECT_TRUE(view.isAccessibilityElement());
    const auto drawn = draw(view);
    // Asserted, because the lines below index the first operation.
    ASSERT_EQ(drawn.size(), 1u);
    const auto composed = view.composedImage();
    ASSERT_TRUE(composed);
    EXPECT_EQ(drawn[0].imagePixelSize, coveredPixels(*composed, view.bounds()));
}

TEST_F(CollectionWordmarkTest, WithoutTheIconShowsThePlainGlassWordmark)
{
    // The plain wordmark at the view's width, made before the icon goes (and the palette is read).
    HVRainbowWordmark plain("Tilesplit", HVRainbowGlassFinish::green, false, { 0, 0, 600, 100 });
    const auto glass = plain.glassImage(1);
    ASSERT_TRUE(glass);
    platform::testing::TemporaryDirectory empty;
    // An empty folder hides the icon from the composition. The caches still hold what the plain
    // wordmark made above, so its glass can be compared.
    HVBrandingResources::setResourceDirectoryOverride(empty.path().string());

    HVCollectionWordmark view("Tilesplit", HVRainbowGlassFinish::green, false, { 0, 0, 600, 100 });
    EXPECT_FALSE(view.composedImage());
    const auto drawn = draw(view);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, Kind::drawImage);
    EXPECT_EQ(drawn[0].imagePixelSize, coveredPixels(*glass, view.bounds()));
    EXPECT_EQ(view.accessibilityLabel(), "Tilesplit, Rainbow ScreenSaver Quon");
    // A failed composition leaves no entry behind.
    EXPECT_EQ(HVCollectionWordmarkRenderer::cachedImageCount(), 0u);
}

TEST_F(CollectionWordmarkTest, TextWithoutGlyphsShowsThePlainWordmarksTextFallback)
{
    // Spaces leave no ink to crop, so neither a composition nor glass can be made, and the view
    // falls through to drawing text at the fallback size.
    HVCollectionWordmark view("  ", HVRainbowGlassFinish::red, false, { 0, 0, 400, 100 });
    EXPECT_FALSE(view.composedImage());
    const auto drawn = draw(view);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, Kind::text);
    EXPECT_NEAR(drawn[0].pointSize, HVRainbowWordmark::fallbackFontSize, 1e-9);
}

} // namespace HVCollectionWordmarkTests
