#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassMaterial.h"
#include "Platform/Graphics/BitmapContext.h"

#include <gtest/gtest.h>

namespace HVRainbowGlassMaterialTests {

using namespace hv;
using platform::PixelRGBA8;
using platform::Rect;

namespace {

// A 72-pixel square in the glass layers' design space: y grows downward, so
// design point (x, y) is pixel column x, row y.
class GlassLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = platform::BitmapContext::make(72, 72);
        ASSERT_TRUE(context);
        context->translate(0, 72);
        context->scale(1, -1);
    }
    PixelRGBA8 at(int x, int y) const { return context->pixelAt(x, y); }

    std::unique_ptr<platform::BitmapContext> context;
    const Rect box { 0, 0, 71.8, 71.8 };
};

// Every text transparent unless set, so one gradient shows alone.
HVRainbowGlassPalette clearPalette()
{
    return { "00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000" };
}

void expectNear(PixelRGBA8 pixel, PixelRGBA8 expected, int tolerance = 3)
{
    EXPECT_NEAR(pixel.r, expected.r, tolerance);
    EXPECT_NEAR(pixel.g, expected.g, tolerance);
    EXPECT_NEAR(pixel.b, expected.b, tolerance);
    EXPECT_NEAR(pixel.a, expected.a, tolerance);
}

} // namespace

TEST_F(GlassLayerTest, RimRunsWhiteRimDimToTranslucentWhite)
{
    auto palette = clearPalette();
    palette.rim = "ff0000";
    palette.rimDim = "0000ff";
    HVRainbowGlassMaterial::drawRim(*context, palette, box);
    expectNear(at(0, 0), { 255, 250, 250, 255 }, 12);
    expectNear(at(30, 30), { 0, 0, 255, 255 }, 12);   // near 0.43 along the diagonal
    expectNear(at(71, 71), { 255, 255, 255, 0xd9 }, 12);
}

TEST_F(GlassLayerTest, ColorBodyAndBloomStartAtTheirTexts)
{
    auto palette = clearPalette();
    palette.top = "00ff00";
    palette.middle = "00ff00";
    palette.base = "0000ff";
    HVRainbowGlassMaterial::drawColor(*context, palette, box);
    expectNear(at(0, 0), { 0, 255, 0, 255 }, 6);
    expectNear(at(71, 71), { 0, 0, 255, 255 }, 6);

    ASSERT_TRUE(context = platform::BitmapContext::make(72, 72));
    context->translate(0, 72);
    context->scale(1, -1);
    palette = clearPalette();
    palette.bloom = "f3d7ffad";
    HVRainbowGlassMaterial::drawColor(*context, palette, box);
    expectNear(at(0, 0), { 0xf3, 0xd7, 0xff, 0xad }, 6);
    EXPECT_EQ(at(71, 71).a, 0); // beyond 0.9 × width: the bloom is not extended
}

TEST_F(GlassLayerTest, SheenTriangleAndIceGlint)
{
    HVRainbowGlassMaterial::drawSheen(*context, false, box);
    EXPECT_NEAR(at(2, 2).a, 0x12, 1);
    EXPECT_EQ(at(60, 60).a, 0);
    EXPECT_EQ(at(1, 70).a, 0);

    ASSERT_TRUE(context = platform::BitmapContext::make(72, 72));
    context->translate(0, 72);
    context->scale(1, -1);
    HVRainbowGlassMaterial::drawSheen(*context, true, box);
    EXPECT_NEAR(at(0, 71).a, 0x40, 4);   // the glint at the bottom-left corner
    EXPECT_NEAR(at(40, 8).a, 0x12, 1);   // the triangle alone
    EXPECT_GT(at(60, 46).a, 0);          // the streak rises toward the right
}

TEST_F(GlassLayerTest, BubblesDrawInListOrderAndVanishAtZeroOpacity)
{
    HVRainbowGlassMaterial::drawBubbles(*context, { { 0.5, 0.5, 0.4, 0 } }, box);
    for (int y = 0; y < 72; y += 3)
        for (int x = 0; x < 72; x += 3)
            ASSERT_EQ(at(x, y).a, 0) << x << "," << y;

    HVRainbowGlassMaterial::drawBubbles(*context, { { 0.25, 0.25, 0.2, 1 }, { 0.75, 0.75, 0.2, 1 }, { 0.25, 0.75, 0.2, 1 } }, box);
    EXPECT_GT(at(18, 18).a, 0);
    EXPECT_GT(at(54, 54).a, 0);
    EXPECT_GT(at(18, 54).a, 0);
    EXPECT_EQ(at(54, 18).a, 0);
    // Ring: the edge of the first bubble is stroked.
    EXPECT_GT(at(18 + 7, 18).a, 0);
}

} // namespace HVRainbowGlassMaterialTests
