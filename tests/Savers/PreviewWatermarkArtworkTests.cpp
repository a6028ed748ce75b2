// The preview watermark the build draws for the core framework, as a saver
// carries it.

#include "Platform/Graphics/ImageIO.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Savers/SaverTestSupport.h"
#include "tools/PreviewWatermark/PreviewWatermarkArtwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace PreviewWatermarkArtworkTests {

namespace {

namespace fs = std::filesystem;
using hvtools::PreviewWatermarkArtwork;
using namespace hv::savers::test;

// The tests examine the watermark PNG inside the HVCoreScreenSaver framework of a built saver, so
// that saver and the generator tool must exist before they run. One decodes the image and tallies
// its pixels by transparency and colour; the other runs the generator again and compares its file
// with the carried one byte for byte.
fs::path watermarkInSaver()
{
    return frameworkFolder(builtStarfoldSaver(), "HVCoreScreenSaver") / "Resources" / "Halvorn-ice-preview.png";
}

TEST(PreviewWatermarkArtwork, IsIceGlassOnATransparentGround)
{
    const auto image = platform::ImageIO::readFile(watermarkInSaver().string());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), PreviewWatermarkArtwork::pixelWidth);
    ASSERT_EQ(image->pixelHeight(), PreviewWatermarkArtwork::pixelHeight);

    // The glass renderer leaves room around the letters; a few pixels of it
    // are enough to know that no rim is cut at an edge.
    const int margin = 8;
    std::size_t inMargin = 0, glass = 0, solid = 0;
    std::uint64_t red = 0, blue = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const auto pixel = image->pixelAt(x, y);
            // The band is 8 pixels wide on each side: in a row, x from 0 to 7 and from width - 8
            // to width - 1.
            const bool marginal = x < margin || y < margin || x >= image->pixelWidth() - margin || y >= image->pixelHeight() - margin;
            if (marginal && pixel.a != 0)
                ++inMargin;
            if (pixel.a == 0)
                continue;
            ++glass;
            solid += pixel.a > 200;
            // Only pixels that are not fully transparent add to the sums. Both sums cover the same
            // pixels, so comparing totals is comparing averages.
            red += pixel.r;
            blue += pixel.b;
        }
    }
    const std::size_t pixels = std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight());
    EXPECT_EQ(inMargin, 0u) << "the glass keeps clear of the edges";
    EXPECT_GT(glass, pixels / 10) << "letters cover a fair share";
    EXPECT_LT(glass, pixels * 9 / 10) << "the ground between them is clear";
    EXPECT_GT(solid, 0u) << "the rims are drawn solid";
    EXPECT_GT(blue, red) << "ice is cool";
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), {} };
}

TEST(PreviewWatermarkArtwork, TheGeneratorDrawsTheSameBytesEveryTime)
{
    platform::testing::TemporaryDirectory folder;
    // The quotes keep a path with spaces as one argument for the shell.
    const std::string command = std::string("'") + HV_PREVIEW_WATERMARK_TOOL + "' '" + folder.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string drawn = fileBytes(folder / "Halvorn-ice-preview.png");
    // An unreadable file also reads as empty bytes, so without this check two missing files would
    // count as equal.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, fileBytes(watermarkInSaver()));
}

} // namespace

} // namespace PreviewWatermarkArtworkTests
